// The external functions through which model code reads its surroundings: the names in a
// directory, the lines of a text file (all of them, their number, or one by number) and
// environment variables. Result strings live in the calling thread's simple-string buffer;
// a failure closes what the function opened and ends the model call.
#pragma once

#include <cstddef>

#include "source/arrays.h"

extern "C" {

// Fills names[0 .. nNames-1] with the bare names of the directory's entries other than "."
// and ".."; the directory must hold exactly nNames of them.
void ModelicaInternal_readDirectory(const char* directory, int nNames, const char** names);
// Lines of the file: an empty file has none, a last line without '\n' counts.
int ModelicaInternal_countLines(const char* fileName);
// The first n lines into lines[0 .. n-1]; lines the file does not have are "".
void ModelicaInternal_readFile(const char* fileName, const char** lines, size_t n);
// Line lineNumber (1-based) without its line end and one '\r' before it; *endOfFile 1 and ""
// when the file has no such line. Reading on by increasing numbers continues on the stream
// that the open-file cache keeps.
const char* ModelicaInternal_readLine(const char* fileName, int lineNumber, int* endOfFile);
// The variable's value (*exist 1), or "" and *exist 0 when it is not set; with convertToSlash
// exactly 1 every '\\' of the value becomes '/'.
void ModelicaInternal_getenv(const char* name, int convertToSlash, const char** content,
                             int* exist);
// Every '\\' of the string becomes '/', in place.
void PathToForwardSlashes(char* string);

// The compiled-function entries, several results in one record in their order.
struct ExternalReadLineResult {
  const char* line;
  int endOfFile;
};
struct ExternalGetenvResult {
  const char* content;
  int exist;
};
ExternalReadLineResult ExternalReadLine(const char* fileName, int lineNumber);
StringArray ExternalReadFile(const char* fileName);
ExternalGetenvResult ExternalGetenv(const char* name, int convertToSlash);
StringArray ExternalReadDirectory(const char* directory, int nNames);

}  // extern "C"
