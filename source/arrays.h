// Array values of model code and the three array families that work on them: Real arrays,
// Integer arrays (Boolean arrays are Integer arrays of 0 and 1) and String arrays.
//
// An array is a small record passed by value; it owns nothing. Elements are stored row-major
// (the last subscript varies fastest), subscripts are 1-based. New arrays take their sizes
// vector and their elements from the calling thread's buffers at the current mark
// (source/context.h); the ...Non constructors take them from the persistent areas, which marks
// never release. Every test goes through RuntimeAssert before anything is written.
//
// Variadic arguments: sizes and subscripts are int, values are double (Real), int (Integer)
// or const char* (String), further arrays are records of the family.
#pragma once

#include <cstdarg>

struct RealArray {
  int ndims;  // 0 for a scalar held as an array
  int* dims;  // ndims sizes, first dimension first
  double* data;
};

struct IntegerArray {
  int ndims;
  int* dims;
  int* data;
};

// The array owns the pointer slots, not the characters.
struct StringArray {
  int ndims;
  int* dims;
  const char** data;
};

// ---------------------------------------------------------------------------------------------
// Element counts, matching sizes and the linear index shared by the three families.

// Product of the sizes (32-bit, wrapping); 1 when ndims is 0 or below.
int RealNrElements(RealArray a);
int IntegerNrElements(IntegerArray a);
int StringNrElements(StringArray a);

// 1 when both records have the same ndims and the same sizes entry by entry.
int RealMatchingSizes(RealArray a, RealArray b);
int IntegerMatchingSizes(IntegerArray a, IntegerArray b);
int StringMatchingSizes(StringArray a, StringArray b);

// 0-based row-major index of `count` subscripts read from the started list.
int ArrayLinearIndex(int count, const int* dims, va_list subscripts);

// ---------------------------------------------------------------------------------------------
// Construction.

RealArray RealArrayAlloc(int ndims, ...);
IntegerArray IntegerArrayAlloc(int ndims, ...);
StringArray StringArrayAlloc(int ndims, ...);
RealArray RealMatrixAlloc(int n, int m);
IntegerArray IntegerMatrixAlloc(int n, int m);
StringArray StringMatrixAlloc(int n, int m);
RealArray RealVectorAlloc(int n);
IntegerArray IntegerVectorAlloc(int n);
StringArray StringVectorAlloc(int n);

RealArray RealArrayLike(RealArray a);
IntegerArray IntegerArrayLike(IntegerArray a);
StringArray StringArrayLike(StringArray a);

RealArray RealArrayNon(int ndims, ...);
IntegerArray IntegerArrayNon(int ndims, ...);
StringArray StringArrayNon(int ndims, ...);

// Record with ndims = count and a new sizes vector from the list; data is left unset.
RealArray RealArrayDimsVa(int count, va_list sizes);
IntegerArray IntegerArrayDimsVa(int count, va_list sizes);
StringArray StringArrayDimsVa(int count, va_list sizes);
RealArray RealArrayAllocVa(int count, va_list sizes);
IntegerArray IntegerArrayAllocVa(int count, va_list sizes);
StringArray StringArrayAllocVa(int count, va_list sizes);
RealArray RealArrayNonDimsVa(int count, va_list sizes);
IntegerArray IntegerArrayNonDimsVa(int count, va_list sizes);
StringArray StringArrayNonDimsVa(int count, va_list sizes);
RealArray RealArrayNonVa(int count, va_list sizes);
IntegerArray IntegerArrayNonVa(int count, va_list sizes);
StringArray StringArrayNonVa(int count, va_list sizes);

// New sizes and new elements, both copied (String: the pointers, not the characters).
RealArray RealArrayDuplicate(RealArray a);
IntegerArray IntegerArrayDuplicate(IntegerArray a);
StringArray StringArrayDuplicate(StringArray a);

// Conversions: the result shares the argument's sizes vector; IntegerFromReal takes the floor.
RealArray RealFromInteger(IntegerArray a);
IntegerArray IntegerFromReal(RealArray a);

RealArray RealVectorOf(int n, ...);
IntegerArray IntegerVectorOf(int n, ...);
StringArray StringVectorOf(int n, ...);
RealArray RealArrayOfArrays(int n, ...);
IntegerArray IntegerArrayOfArrays(int n, ...);
StringArray StringArrayOfArrays(int n, ...);
// Concatenation along dimension k (1-based) of n arrays.
RealArray RealCat(int k, int n, ...);
IntegerArray IntegerCat(int k, int n, ...);
StringArray StringCat(int k, int n, ...);

RealArray RealScalarArray(double x, int n);
IntegerArray IntegerScalarArray(int x, int n);
StringArray StringScalarArray(const char* s, int n);

RealArray RealFill(RealArray a, double x);
IntegerArray IntegerFill(IntegerArray a, int x);
StringArray StringFill(StringArray a, const char* s);
RealArray RealFillNew(double x, int ndims, ...);
IntegerArray IntegerFillNew(int x, int ndims, ...);
StringArray StringFillNew(const char* s, int ndims, ...);
// Sizes (s1..sn, sizes of a); every block of a's element count is a copy of a.
RealArray RealFillArray(RealArray a, int n, ...);
IntegerArray IntegerFillArray(IntegerArray a, int n, ...);
StringArray StringFillArray(StringArray a, int n, ...);

// ---------------------------------------------------------------------------------------------
// Views: new sizes vector over the argument's elements.

RealArray RealPromote(RealArray a, int n);
IntegerArray IntegerPromote(IntegerArray a, int n);
StringArray StringPromote(StringArray a, int n);
RealArray RealVector(RealArray a);
IntegerArray IntegerVector(IntegerArray a);
StringArray StringVector(StringArray a);
RealArray RealMatrix(RealArray a);
IntegerArray IntegerMatrix(IntegerArray a);
StringArray StringMatrix(StringArray a);

// ---------------------------------------------------------------------------------------------
// Record arrays: a RealArray of 8-byte words whose last dimension is the record length; a
// field is named by its byte offset within the record.

RealArray RealRecordFieldSlice(RealArray a, int offset);
IntegerArray IntegerRecordFieldSlice(RealArray a, int offset);
StringArray StringRecordFieldSlice(RealArray a, int offset);
RealArray RealRecordSlice(RealArray a, int offset);
IntegerArray IntegerRecordSlice(RealArray a, int offset);
StringArray StringRecordSlice(RealArray a, int offset);

// ---------------------------------------------------------------------------------------------
// Access, size, assignment and printing.

double RealElement(RealArray a, ...);
int IntegerElement(IntegerArray a, ...);
const char* StringElement(StringArray a, ...);
double* RealElementAddress(RealArray a, ...);
// The value comes first; returns a's data pointer.
double* RealSetElement(double x, RealArray a, ...);
int* IntegerSetElement(int x, IntegerArray a, ...);
const char** StringSetElement(const char* s, StringArray a, ...);

int RealSize(RealArray a, int i);
int IntegerSize(IntegerArray a, int i);
int StringSize(StringArray a, int i);
IntegerArray RealSizeVector(RealArray a);
IntegerArray IntegerSizeVector(IntegerArray a);
IntegerArray StringSizeVector(StringArray a);
double RealScalar(RealArray a);
int IntegerScalar(IntegerArray a);
const char* StringScalar(StringArray a);

// Copies b's elements into a's storage; never allocates.
void RealAssign(RealArray a, RealArray b);
void IntegerAssign(IntegerArray a, IntegerArray b);
void StringAssign(StringArray a, StringArray b);

void RealPrint(RealArray a);
void IntegerPrint(IntegerArray a);
void StringPrint(StringArray a);

// ---------------------------------------------------------------------------------------------
// Subscripting. The list after the fixed arguments holds one item per subscripted dimension,
// a kind code followed by its arguments, closed by IndexEnd.

enum IndexKind {
  IndexAll = 0,        // no arguments: the whole dimension
  IndexRange = 1,      // start, stop
  IndexRangeStep = 2,  // start, step, stop
  IndexVector = 3,     // an IntegerArray vector of indices
  IndexScalar = 4,     // one index; the dimension is removed
  IndexEnd = 5,
};

struct IndexSpec {
  int kind;
  int start;  // ranges
  int step;
  int stop;
  IntegerArray vector;  // IndexVector: shares the index vector's elements
  int index;            // IndexScalar
};

// Entries of the unpacked table in each subscript operation's frame.
constexpr int IndexSpecCapacity = 100;

RealArray RealSubscript(RealArray a, ...);
IntegerArray IntegerSubscript(IntegerArray a, ...);
StringArray StringSubscript(StringArray a, ...);
// Writes the value b into the selected part of a.
void RealAssignSubscript(RealArray b, RealArray a, ...);
void IntegerAssignSubscript(IntegerArray b, IntegerArray a, ...);
void StringAssignSubscript(StringArray b, StringArray a, ...);

// Fills table up to and including the IndexEnd entry.
IndexSpec* IndexSpecUnpack(va_list list, IndexSpec* table, int capacity);

// The recursive copy kernels, entered with both indices and both dimensions at 0.
void RealSubscriptCopy(RealArray res, int resIndex, int resDim, RealArray a, int srcIndex,
                       int srcDim, int block, const IndexSpec* entry);
void IntegerSubscriptCopy(IntegerArray res, int resIndex, int resDim, IntegerArray a, int srcIndex,
                          int srcDim, int block, const IndexSpec* entry);
void StringSubscriptCopy(StringArray res, int resIndex, int resDim, StringArray a, int srcIndex,
                         int srcDim, int block, const IndexSpec* entry);
void RealAssignSubscriptCopy(RealArray target, int targetIndex, int targetDim, RealArray src,
                             int srcIndex, int srcDim, int block, const IndexSpec* entry);
void IntegerAssignSubscriptCopy(IntegerArray target, int targetIndex, int targetDim,
                                IntegerArray src, int srcIndex, int srcDim, int block,
                                const IndexSpec* entry);
void StringAssignSubscriptCopy(StringArray target, int targetIndex, int targetDim, StringArray src,
                               int srcIndex, int srcDim, int block, const IndexSpec* entry);

// ---------------------------------------------------------------------------------------------
// Arithmetic. The writing forms fill a result given first and return it; the ...New forms make
// the result like a first. Elementwise results may be an operand; matrix products may not.
// Integer arithmetic wraps at 32 bits.

RealArray RealAdd(RealArray res, RealArray a, RealArray b);
IntegerArray IntegerAdd(IntegerArray res, IntegerArray a, IntegerArray b);
RealArray RealAddNew(RealArray a, RealArray b);
IntegerArray IntegerAddNew(IntegerArray a, IntegerArray b);
RealArray RealSubtract(RealArray res, RealArray a, RealArray b);
IntegerArray IntegerSubtract(IntegerArray res, IntegerArray a, IntegerArray b);
RealArray RealSubtractNew(RealArray a, RealArray b);
IntegerArray IntegerSubtractNew(IntegerArray a, IntegerArray b);
RealArray RealScale(RealArray res, RealArray a, double s);
IntegerArray IntegerScale(IntegerArray res, IntegerArray a, int s);
RealArray RealScaleNew(RealArray a, double s);
IntegerArray IntegerScaleNew(IntegerArray a, int s);
RealArray RealNegate(RealArray res, RealArray a);
IntegerArray IntegerNegate(IntegerArray res, IntegerArray a);
RealArray RealNegateNew(RealArray a);
IntegerArray IntegerNegateNew(IntegerArray a);
// New array a * (1/t).
RealArray RealScaleDiv(RealArray a, double t);

// Reductions, in storage order.
double RealSum(RealArray a);
int IntegerSum(IntegerArray a);
double RealSumAbs(RealArray a);
int IntegerSumAbs(IntegerArray a);
double RealProduct(RealArray a);
int IntegerProduct(IntegerArray a);
double RealMaxElement(RealArray a);
int IntegerMaxElement(IntegerArray a);
double RealMinElement(RealArray a);
int IntegerMinElement(IntegerArray a);
double RealScalarProduct(RealArray a, RealArray b);
int IntegerScalarProduct(IntegerArray a, IntegerArray b);
// Sum of |a[i] - b[i]| / (|a[i]| + 1); b needs only as many elements as a.
double RealDiff(RealArray a, RealArray b);

// Matrix construction and rearrangement.
RealArray RealTranspose(RealArray a);
IntegerArray IntegerTranspose(IntegerArray a);
StringArray StringTranspose(StringArray a);
RealArray RealSymmetric(RealArray a);
IntegerArray IntegerSymmetric(IntegerArray a);
StringArray StringSymmetric(StringArray a);
RealArray RealOuterProduct(RealArray a, RealArray b);
IntegerArray IntegerOuterProduct(IntegerArray a, IntegerArray b);
RealArray RealDiagonal(RealArray v);
IntegerArray IntegerDiagonal(IntegerArray v);
RealArray RealIdentity(int n);
IntegerArray IntegerIdentity(int n);
RealArray RealCross(RealArray x, RealArray y);
IntegerArray IntegerCross(IntegerArray x, IntegerArray y);
RealArray RealSkew(RealArray x);
IntegerArray IntegerSkew(IntegerArray x);

// Matrix products.
RealArray RealMatrixMultiply(RealArray res, RealArray a, RealArray b);
IntegerArray IntegerMatrixMultiply(IntegerArray res, IntegerArray a, IntegerArray b);
RealArray RealMatrixTimesVector(RealArray res, RealArray a, RealArray b);
IntegerArray IntegerMatrixTimesVector(IntegerArray res, IntegerArray a, IntegerArray b);
RealArray RealVectorTimesMatrix(RealArray res, RealArray a, RealArray b);
IntegerArray IntegerVectorTimesMatrix(IntegerArray res, IntegerArray a, IntegerArray b);
RealArray RealMatrixMultiplyNew(RealArray a, RealArray b);
IntegerArray IntegerMatrixMultiplyNew(IntegerArray a, IntegerArray b);
RealArray RealMatrixTimesVectorNew(RealArray a, RealArray b);
IntegerArray IntegerMatrixTimesVectorNew(IntegerArray a, IntegerArray b);
RealArray RealVectorTimesMatrixNew(RealArray a, RealArray b);
IntegerArray IntegerVectorTimesMatrixNew(IntegerArray a, IntegerArray b);
// a^n; n = 1 returns a itself.
RealArray RealMatrixPower(RealArray a, int n);
IntegerArray IntegerMatrixPower(IntegerArray a, int n);

// Ranges.
RealArray RealRange(double start, double stop, double step);
IntegerArray IntegerRange(int start, int stop, int step);
RealArray RealLinspace(double x1, double x2, int n);

// ---------------------------------------------------------------------------------------------
// Layout helpers.

// a itself when a.ndims <= 1; otherwise a new array with the dimension order reversed (the
// row-major storage of the result is the column-major storage of a).
RealArray RealReverseDims(RealArray a);
IntegerArray IntegerReverseDims(IntegerArray a);
StringArray StringReverseDims(StringArray a);
void RealReverseDimsInto(RealArray res, RealArray a);
void IntegerReverseDimsInto(IntegerArray res, IntegerArray a);
void StringReverseDimsInto(StringArray res, StringArray a);
void RealReverseDimsCopy(RealArray res, int resIndex, RealArray a, int srcOffset, int srcStride,
                         int depth);
void IntegerReverseDimsCopy(IntegerArray res, int resIndex, IntegerArray a, int srcOffset,
                            int srcStride, int depth);
void StringReverseDimsCopy(StringArray res, int resIndex, StringArray a, int srcOffset,
                           int srcStride, int depth);

// Block b (from 0) of a after dropping its k leading dimensions; shares sizes and elements.
RealArray RealSubArrayView(int k, int b, RealArray a);
IntegerArray IntegerSubArrayView(int k, int b, IntegerArray a);
StringArray StringSubArrayView(int k, int b, StringArray a);

// Records over storage the caller owns: new sizes vector, the given elements.
RealArray RealArrayOnData(double* p, int ndims, ...);
IntegerArray IntegerArrayOnData(int* p, int ndims, ...);
StringArray StringArrayOnData(const char** p, int ndims, ...);
// New Integer array of the doubles p[i] truncated toward zero (INT_MIN outside the int range).
IntegerArray IntegerArrayFromRealData(const double* p, int ndims, ...);
// t[i] := a's element pointer i; t has room for a's element count.
void StringArrayFlatten(const char** t, StringArray a);

// The inverse of a Real matrix, RealInverse, solves through the linear-system solver and so
// lives beside it: solvers/array_inverse.h.

// Boolean arrays: 0 is false, any other value true; results are 0 or 1.
IntegerArray BooleanNot(IntegerArray a);
IntegerArray BooleanAnd(IntegerArray a, IntegerArray b);
IntegerArray BooleanOr(IntegerArray a, IntegerArray b);

// floor(x) as a 32-bit integer; NaN and values outside the int range give INT_MIN.
int FloorToInteger(double x);

// Edge detection of a when clause with a vector condition: 1 when any element fired.
int ArrayWhenEdges(IntegerArray cond, IntegerArray eval, IntegerArray update, int fire, int* event);
