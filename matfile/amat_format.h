// Inside the matrix-file library: allocation, messages, sizes, and the operations of the two
// file formats that reading and writing are built from. Not part of the C interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "matfile/amat.h"

// ---- Allocation -----------------------------------------------------------------------------

// Every allocation of the library goes through this pair (malloc and free), so that a
// descriptor's storage can always be released with free.
void* amatAlloc(size_t bytes);
void amatFree(void* p);
// For tests: the n-th allocation from now (1 the next one) fails with ENOMEM; 0 makes none
// fail. Returns how many allocations were asked for since the previous call and, in
// *largest, the largest size among them.
long amatAllocFailAt(long n, size_t* largest = nullptr);
// A copy of the text from amatAlloc; NULL when the allocation fails.
char* amatCopyText(const char* s);

// ---- Messages -------------------------------------------------------------------------------

// Formats the text into amatMessage in the "C" locale and returns status. A text longer than
// the buffer is cut, keeping its closing newline.
int amatFail(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

constexpr const char* kAmatNullPointer = "Unexpected null-pointer";
constexpr const char* kAmatEndOfFile = "End-Of-File reached.";

// Texts that both formats give.
constexpr const char* kAmatHeaderReadFailed =
    "Error reading matrix header from file \"%.400s\":\n%.400s\n";
constexpr const char* kAmatNameStorage =
    "Error when reading matrix from file \"%.400s\",\nbecause it is not possible to allocate "
    "storage for\nthe matrix name (length = %lld)\n:%.400s\n";
constexpr const char* kAmatNeverOccurs =
    "Error should never occur when reading file \"%.400s\"\n(matrix.type = %d).\n";
constexpr const char* kAmatNumericReadFailed =
    "Error when reading numeric data of matrix \"%.400s(%d,%d)\" from file\n\"%.400s\"\n";
constexpr const char* kAmatNumericStorage =
    "Error when reading numeric matrix \"%.400s(%d,%d)\" from file\n\"%.400s\", since it is "
    "not possible to allocate storage for\n%lld numeric elements.\n";
constexpr const char* kAmatCharReadFailed =
    "Error reading data of text matrix \"%.40s(%d,%d)\" from file \"%.400s\":\n%.400s\n";
constexpr const char* kAmatCharStorage =
    "Error when reading text matrix \"%.400s(%d,%d)\" from file \"%.400s\",\nsince it is not "
    "possible to allocate storage for\n%lld characters.\n";
constexpr const char* kAmatWriteFailed =
    "Error when writing matrix \"%.400s(%d,%d)\" to file \"%.400s\":\n%.400s\n";
constexpr const char* kAmatStopped = "Reading of file \"%.400s\" stopped by user.\n";
constexpr const char* kAmatRowWiseFailed =
    "Error when writing matrix \"%.400s\" row-wise to file \"%.400s\":\n%.400s\n";
constexpr const char* kAmatRowFailed =
    "Error when writing row %d of matrix \"%.400s\" row-wise\nto file \"%.400s\": %.400s\n";

// The storage message of a numeric matrix whose dimensions give no valid element count.
int amatNumericStorageFailed(const AmatGetFile* file, const amatrix* m);

// The reason part of a message: "End-Of-File reached." when the stream is at its end, else
// the C library's text of the error number (taken in the "C" locale).
const char* amatReason(FILE* fp, int error);
const char* amatErrorText(int error);
// A name or path as messages show it: "" for NULL; a write path NULL is standard output.
const char* amatText(const char* s);
const char* amatPutPath(const AmatPutFile* file);
// "voidMatrix" to "doubleRowMatrix", else "unknown".
const char* amatTypeName(int type);

// ---- Sizes ----------------------------------------------------------------------------------

// nrow * ncol * size in bytes; false for a negative dimension or a product past size_t.
bool amatBlockBytes(long long nrow, long long ncol, size_t size, size_t* bytes);
// Bytes of a regular file after the stream's position; SIZE_MAX for other streams.
size_t amatBytesLeft(FILE* fp);
// False when the file has fewer than bytes left: what a header announces is never allocated
// before the file is known to hold it.
bool amatFileHolds(FILE* fp, size_t bytes);

// ---- Element conversions --------------------------------------------------------------------

// Toward zero, saturated at the int range; NaN gives 0.
int32_t amatToInt(double x);
// Rounded to the nearest float; beyond the float range an infinity of the same sign.
float amatToFloat(double x);
// Toward zero, saturated at 0 and 255; NaN gives 0.
unsigned char amatToChar(double x);

// ---- MAT version 4 binary format ------------------------------------------------------------

constexpr int kAmatHeaderBytes = 20;
constexpr int kAmatNameBufferLength = 100;  // name buffers hold 100 characters and a NUL
constexpr const char* kAmatNoClass = "NoClass";  // opens a file without its class check
constexpr const char* kAmatClassName = "Aclass";
constexpr const char* kAmatOldClassName = "class";
constexpr const char* kAmatBinTransText = "binTrans";
constexpr const char* kAmatBinNormalText = "binNormal";

// Reads a header into the header descriptor: nrow, ncol and type by the storage order, and,
// when header->name is NULL, a new copy of the stored name. nameBuffer holds nameLength
// characters and a NUL. *precision receives the precision digit P.
// Results 0; 2 other name; 3 end of file before the header; 4 failure.
int amatGetHeaderBin(AmatGetFile* file, amatrix* header, char* nameBuffer, int nameLength,
                     int* precision);
// Reads the elements into header->data (storage of header->type and the dimensions) from the
// stored type (integerMatrix, realMatrix, doubleMatrix or charMatrix) with precision P.
// Results 0 or 4.
int amatGetDataBin(AmatGetFile* file, amatrix* header, int storedType, int precision,
                   int stripBlanks);
int amatGetIntBin(AmatGetFile* file, amatrix* header);
int amatGetFloatBin(AmatGetFile* file, amatrix* header);
int amatGetDoubleBin(AmatGetFile* file, amatrix* header);
int amatGetCharBin(AmatGetFile* file, amatrix* header, int precision, int stripBlanks);

// Each fills file->header, writes it, the name with its NUL and the elements.
// Results 0, 1 write failure, 4 null argument.
int amatPutIntBin(AmatPutFile* file, const char* name, int nrow, int ncol, const int32_t* data);
int amatPutFloatBin(AmatPutFile* file, const char* name, int nrow, int ncol, const float* data);
int amatPutDoubleBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                     const double* data);
int amatPutRealRowBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                      const float* const* rows);
int amatPutDoubleRowBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                        const double* const* rows);
int amatPutCharBin(AmatPutFile* file, const char* name, int nrow, int ncol,
                   const char* const* rows, int padChar);

// ---- Text matrix format ---------------------------------------------------------------------

// Skips white space and '#' comments. Results 0, 3 end of file, 4 read failure.
int amatSkipComments(AmatGetFile* file);
// Reads a declaration into the header descriptor (as amatGetHeaderBin; text files are never
// transposed). Results 0, 2, 3, 4.
int amatGetHeaderText(AmatGetFile* file, amatrix* header, char* nameBuffer, int nameLength);
// Reads the elements by header->type. Results 0, 3, 4.
int amatGetDataText(AmatGetFile* file, amatrix* header);
int amatGetNumText(AmatGetFile* file, amatrix* header);
int amatGetCharText(AmatGetFile* file, amatrix* header);

// Writers of one matrix each; rowNames (NULL: none) follow the rows. Results 0, 1, 4.
int amatPutIntText(AmatPutFile* file, const char* name, int nrow, int ncol, const int32_t* data,
                   const char* comment, const char* const* rowNames, int rowNameIndent);
int amatPutFloatText(AmatPutFile* file, const char* name, int nrow, int ncol, const float* data,
                     const char* comment, const char* const* rowNames, int rowNameIndent);
int amatPutRealRowText(AmatPutFile* file, const char* name, int nrow, int ncol,
                       const float* const* rows, const char* comment,
                       const char* const* rowNames, int rowNameIndent);
int amatPutDoubleText(AmatPutFile* file, const char* name, int nrow, int ncol,
                      const double* data, const char* comment, const char* const* rowNames,
                      int rowNameIndent);
int amatPutDoubleRowText(AmatPutFile* file, const char* name, int nrow, int ncol,
                         const double* const* rows, const char* comment,
                         const char* const* rowNames, int rowNameIndent);
int amatPutCharText(AmatPutFile* file, const char* name, int nrow, int ncol,
                    const char* const* rows, const char* comment);

// Row-wise text matrix of file->rowName, file->rowType and file->rowNcol: the declaration with
// 0 rows, one row of rowNcol floats (counted in file->rowCount), and the rewrite of the
// declaration's dimensions. Results 0 or 1.
int amatPutRinitText(AmatPutFile* file);
int amatPutRrowText(AmatPutFile* file, const float* row);
int amatPutRheadText(AmatPutFile* file);

// Row-wise binary matrix of file->rowName, file->rowType and file->rowNcol (binTrans): the
// header with 0 rows and the name, its position kept in file->headerPos; one row of rowNcol
// floats, written as doubles for a doubleMatrix, counted in the header's ncols; and the
// rewrite of the header in place. Results 0 or 1.
int amatPutRinitBin(AmatPutFile* file);
int amatPutRrowBin(AmatPutFile* file, const float* row);
int amatPutRheadBin(AmatPutFile* file);

// ---- Reading and writing whole matrices -----------------------------------------------------

// Checks a header just read against the caller's requirement. Results 0; 1 no elements (not
// a refusal); 2 other type or dimensions; 4 a negative dimension.
int amatCheckMatrix(const AmatGetFile* file, const amatrix* header, amatrix required);
// One matrix by type and format; comment and rowNames go to text files only, padChar to
// binary character matrices. Results 0, 1, 4.
int amatPutMatrixFull(AmatPutFile* file, amatrix m, const char* comment,
                      const char* const* rowNames, int rowNameIndent, int padChar);
// amatPutClose with its outcome: 1 when the stream could not be closed (or flushed, for
// standard output) without an error, the last buffered bytes then lost.
int amatPutCloseChecked(AmatPutFile* file);
