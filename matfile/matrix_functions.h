// Matrix files for model code: named Real, Integer and String matrices, arrays and scalars
// read from and written to MAT version 4 binary or text matrix files.
//
// Files are read without class check, so a class matrix counts as an ordinary matrix; a matrix
// is the first one of the file with exactly the name asked for. Results live in the calling
// thread's runtime buffers (texts in its simple-string buffer). Every failure ends the model
// call through RuntimeAssert, the matrix-file library's text as its message where it has one;
// only WriteRealMatrix reports a failed write by its result. No call leaves a file open or a
// matrix descriptor behind, whichever way it ends.
#pragma once

#include "source/arrays.h"

// The matrix as a rows x cols Real matrix; it must have exactly these sizes.
RealArray ReadRealMatrix(const char* fileName, const char* matrixName, int rows, int cols);
// {nrow, ncol} of the matrix, of any type.
IntegerArray ReadMatrixSize(const char* fileName, const char* matrixName);
// One row per matrix of the file, in file order: its name and its kind ("Integer", "Real" or
// "Unknown").
StringArray ReadMatrixInventory(const char* fileName);
// Writes the two-dimensional matrix to a binary file; with append set the file's other
// matrices stay, in their order, and this one replaces one of its name and comes last.
// Returns 1 when everything was written, else 0.
int WriteRealMatrix(const char* fileName, const char* matrixName, RealArray matrix, int append);
// The matrix with ndims 2, or its vector view with ndims 1.
RealArray ReadRealArray(const char* fileName, const char* matrixName, int ndims);
double ReadRealScalar(const char* fileName, const char* matrixName);
// As ReadRealArray, from an integer matrix only.
IntegerArray ReadIntegerArray(const char* fileName, const char* matrixName, int ndims);
int ReadIntegerScalar(const char* fileName, const char* matrixName);
// The rows of a character matrix as a vector (ndims must be 1); trailing blanks are kept.
StringArray ReadStringArray(const char* fileName, const char* matrixName, int ndims);
const char* ReadStringScalar(const char* fileName, const char* matrixName);
// Writes count named values to a new binary file. Each value is four arguments: name
// (const char*), type (1 Integer, 3 Real, 4 String), ndims (0 to 2) and the value: for ndims 0
// an int, a double or a const char*; else a pointer to the IntegerArray, RealArray or
// StringArray.
void WriteMatrices(const char* fileName, int count, ...);
