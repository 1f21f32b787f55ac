// Array records: sizes, construction, element access, views, record slices and printing,
// written once for the Real, Integer and String families.
#include <climits>
#include <cmath>
#include <cstring>

#include "source/array_family.h"

namespace arrayops {

namespace {

// CheckedCount and CheckedSum share these texts, so a bad size is reported in the same words
// wherever it is found.
constexpr const char* negativeSizeCondition = "size>=0";
constexpr const char* negativeSizeMessage = "Array sizes must not be negative";
constexpr const char* tooLargeCondition = "nelem<=INT_MAX";
constexpr const char* tooLargeMessage = "Array size exceeds the integer range";

}  // namespace

// Multiplies without any test. The unsigned type makes overflow well defined: the product is taken
// modulo 2^32, so 65536 x 65536 gives 0. Use CheckedCount where sizes have not been tested yet.
// Without dimensions the count is 1.
int WrappedCount(int ndims, const int* dims) {
  uint32_t n = 1;
  for (int i = 0; i < ndims; ++i) n *= static_cast<uint32_t>(dims[i]);
  return static_cast<int>(n);
}

// Product of the sizes, or a failed assertion when a size is negative or the product does not fit
// an int. No dimensions give 1.
int CheckedCount(int ndims, const int* dims) {
  int64_t n = 1;
  for (int i = 0; i < ndims; ++i) {
    // Each size is tested by itself, since two negative sizes would multiply to a count that looks
    // valid.
    RuntimeAssert(dims[i] >= 0, negativeSizeCondition, negativeSizeMessage);
    n *= dims[i];
    // With n held at 2^31, the next multiplication stays below 2^62. The range is tested after the
    // loop because a later size of 0 can still bring the product back: 65536 x 65536 x 0 is a
    // valid empty array.
    if (n > INT_MAX) n = int64_t{INT_MAX} + 1;  // stays beyond the range; cannot overflow
  }
  RuntimeAssert(n <= INT_MAX, tooLargeCondition, tooLargeMessage);
  return static_cast<int>(n);
}

// Adds two sizes or dimension counts. The sum is formed in 64 bits, so it can be compared with
// INT_MAX before it is narrowed.
int CheckedSum(int x, int y) {
  RuntimeAssert(x >= 0 && y >= 0, negativeSizeCondition, negativeSizeMessage);
  int64_t n = int64_t{x} + y;
  RuntimeAssert(n <= INT_MAX, tooLargeCondition, tooLargeMessage);
  return static_cast<int>(n);
}

// The number of dimensions has to agree too: a vector of 3 does not match a 3x1 matrix, although
// both hold three elements. Two arrays without dimensions match.
bool SameSizes(int ndimsA, const int* dimsA, int ndimsB, const int* dimsB) {
  if (ndimsA != ndimsB) return false;
  for (int i = 0; i < ndimsA; ++i)
    if (dimsA[i] != dimsB[i]) return false;
  return true;
}

// The one place here that turns the storage kind into a choice of size buffer; callers pass the
// kind through.
int* NewSizes(int ndims, Storage storage) {
  return storage == Storage::Persistent ? SizebufferNonAlloc(ndims) : SizebufferAlloc(ndims);
}

// Drops the fraction. The bounds are one beyond the int range on each side and excluded, because
// 2147483647.9 and -2147483648.9 still truncate to valid ints. Outside them the cast would be
// undefined, so INT_MIN is returned, for NaN as well.
int TruncateToInteger(double x) {
  // The range test is written so that NaN fails it.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT_MIN;
  return static_cast<int>(x);
}

namespace {

// Gives an address rather than a value, so the same helper serves the reading and the writing
// functions. ArrayLinearIndex takes one int per dimension of a from the list.
template <class A>
ElementOf<A>* ElementAt(const A& a, va_list subscripts) {
  return a.data + ArrayLinearIndex(a.ndims, a.dims, subscripts);
}

// Dimensions are numbered from 1 here, while dims counts from 0. An array without dimensions
// refuses any i.
template <class A>
int Size(const A& a, int i) {
  RuntimeAssert(i >= 1 && i <= a.ndims, "(i>=1)&&(i<=a.ndims)",
                "Size must be between 1 and ndims of array");
  return a.dims[i - 1];
}

// The sizes are ints whatever the family of a, so the result is an IntegerArray. An array without
// dimensions gives an empty vector.
template <class A>
IntegerArray SizeVector(const A& a) {
  IntegerArray res = NewVector<IntegerArray>(a.ndims);
  for (int i = 0; i < a.ndims; ++i) res.data[i] = a.dims[i];
  return res;
}

// Only the element count matters, not the number of dimensions: a 1x1x1 array is accepted, an
// empty one is not.
template <class A>
ElementOf<A> Scalar(const A& a) {
  RuntimeAssert(Count(a) == 1, Family<A>::texts.scalarCount, "scalar requires exactly one element");
  return a.data[0];
}

// The const applies to the record; the elements behind a.data are overwritten. Sizes are compared
// before the first write.
template <class A>
void Assign(const A& a, const A& b) {
  const int n = Count(a);
  RuntimeAssert(Matching(a, b), Family<A>::texts.matchArguments, "Array dimensions did not match");
  for (int i = 0; i < n; ++i) a.data[i] = b.data[i];
}

// The arguments are read with the exact element type. For the Real family they must be doubles: an
// int such as 1 in place of 1.0 is undefined behaviour, and the compiler does not convert it.
template <class A>
A VectorOfVa(int n, va_list values) {
  A res = NewVector<A>(n);
  for (int i = 0; i < n; ++i) res.data[i] = va_arg(values, ElementOf<A>);
  return res;
}

template <class A>
A ArrayOfArraysVa(int n, va_list arrays) {
  // The sizes of the result come from the first array, so there must be one.
  RuntimeAssert(n >= 1, "n>=1", "An array of arrays needs at least one array");
  const A first = va_arg(arrays, A);
  // The result has one dimension more than its parts, a leading one of size n. Three vectors of
  // length 2 give a 3x2 matrix.
  A res = WithSizes<A>(CheckedSum(first.ndims, 1));
  res.dims[0] = n;
  for (int i = 0; i < first.ndims; ++i) res.dims[i + 1] = first.dims[i];
  TakeElements(res);
  const int m = Count(first);
  A next = first;
  for (int k = 0; k < n; ++k) {
    // The first array has already been taken from the list to learn the sizes. Fetching again for
    // k = 0 would skip it and read past the end of the list later.
    if (k > 0) next = va_arg(arrays, A);
    RuntimeAssert(Matching(first, next), Family<A>::texts.matchFirstNext,
                  "Arrays in array must be of equal sizes");
    // Part k fills the block that starts at k * m; with m = 2 the second array goes to elements 2
    // and 3.
    for (int i = 0; i < m; ++i) res.data[k * m + i] = next.data[i];
  }
  return res;
}

// Joins n arrays along dimension k, counted from 1, in two passes over the argument list. The
// first tests the arrays and adds up their sizes along k, and the second copies the elements,
// since the storage cannot be taken before the total size is known.
template <class A>
A CatVa(int k, int n, va_list arrays) {
  RuntimeAssert(n >= 1, "n>=1", "cat needs at least one array");
  va_list pass;
  // The copy has to be made before anything is read from arrays, which must still stand at the
  // first array for the second pass.
  va_copy(pass, arrays);
  const A first = va_arg(pass, A);
  RuntimeAssert(k >= 1 && k <= first.ndims, "(k>=1)&&(k<=first.ndims)",
                "Dimension of cat out of range");
  const int d = k - 1;
  A res = WithSizes<A>(first.ndims);
  for (int j = 0; j < first.ndims; ++j) res.dims[j] = first.dims[j];
  for (int i = 1; i < n; ++i) {
    const A a = va_arg(pass, A);
    RuntimeAssert(a.ndims == first.ndims, "a.ndims==first.ndims",
                  "Number of dimensions must match for cat");
    for (int j = 0; j < first.ndims; ++j)
      if (j != d)
        RuntimeAssert(first.dims[j] == a.dims[j], "first.dims[j]==a.dims[j]",
                      "Sizes must match for cat");
    // Only the size along the joined dimension grows. It started as the size of the first array,
    // which is why this loop begins at 1.
    res.dims[d] = CheckedSum(res.dims[d], a.dims[d]);
  }
  // A list made with va_copy needs its own va_end. The list arrays belongs to the caller, which
  // ends it.
  va_end(pass);
  TakeElements(res);
  // The elements are seen as outer x size along d x inner: outer is the product of the sizes
  // before d, inner that of the sizes after it. Either is 1 when there are no such sizes.
  int outer = 1;
  for (int j = 0; j < d; ++j) outer *= res.dims[j];
  int inner = 1;
  for (int j = d + 1; j < res.ndims; ++j) inner *= res.dims[j];
  const int total = res.dims[d];
  int offset = 0;
  for (int i = 0; i < n; ++i) {
    const A a = va_arg(arrays, A);
    const int s = a.dims[d];
    // Joining 2x1 and 2x2 along dimension 2 gives outer = 2, inner = 1 and total = 3. For the
    // second array offset is 1 and s is 2, so its element 2 (o = 1, j = 0) goes to element (1 * 3
    // + 1 + 0) * 1 = 4.
    for (int o = 0; o < outer; ++o)
      for (int j = 0; j < s; ++j)
        for (int l = 0; l < inner; ++l)
          res.data[(o * total + offset + j) * inner + l] = a.data[(o * s + j) * inner + l];
    offset += s;
  }
  return res;
}

// All n sizes are 1, so there is exactly one element to write. This holds for n = 0 too, where the
// empty product is 1.
template <class A>
A ScalarArray(ElementOf<A> x, int n) {
  A res = WithSizes<A>(n);
  for (int i = 0; i < n; ++i) res.dims[i] = 1;
  TakeElements(res);
  res.data[0] = x;
  return res;
}

// Appends sizes of 1, which changes neither the element count nor the storage order: 2x3 promoted
// to 4 dimensions is 2x3x1x1. That allows the result to use the elements of a, so a write through
// either record shows in both.
template <class A>
A Promote(const A& a, int n) {
  RuntimeAssert(n >= a.ndims, "n>=a.ndims", "Promote cannot decrease number of dimensions");
  A res = WithSizes<A>(n);
  for (int i = 0; i < n; ++i) res.dims[i] = i < a.ndims ? a.dims[i] : 1;
  res.data = a.data;
  return res;
}

template <class A>
A FillNewVa(ElementOf<A> x, int ndims, va_list sizes) {
  return Fill(AllocVa<A>(ndims, sizes), x);
}

template <class A>
A FillArrayVa(const A& a, int n, va_list sizes) {
  RuntimeAssert(n >= 0, "n>=0", "Array sizes must not be negative");
  // The new sizes come first and those of a follow, so each copy of a is contiguous in the result.
  A res = WithSizes<A>(CheckedSum(n, a.ndims));
  for (int i = 0; i < n; ++i) res.dims[i] = va_arg(sizes, int);
  for (int i = 0; i < a.ndims; ++i) res.dims[n + i] = a.dims[i];
  TakeElements(res);
  const int m = Count(a);
  // For an empty a there is nothing to copy, and the leading sizes are not multiplied. Taken alone
  // they could exceed the int range, as 65536 x 65536 does, although the whole result is empty.
  const int p = m == 0 ? 0 : CheckedCount(n, res.dims);
  // With a = {1, 2} and one leading size of 3, the result is 3x2 and holds 1, 2, 1, 2, 1, 2. With
  // n = 0 the empty product gives p = 1 and a single copy.
  for (int j = 0; j < p; ++j)
    for (int i = 0; i < m; ++i) res.data[j * m + i] = a.data[i];
  return res;
}

// Accepts at most one size above 1: 1x5x1 becomes a vector of 5 and 2x3 is refused. If all sizes
// are 1 the result has length 1. The elements are shared with a, not copied.
template <class A>
A VectorView(const A& a) {
  bool found_non_one = false;
  for (int i = 0; i < a.ndims; ++i) {
    if (a.dims[i] > 1) {
      RuntimeAssert(!found_non_one, "!found_non_one",
                    "vector requires exactly one vector non-unit dimension");
      found_non_one = true;
    }
  }
  A res = WithSizes<A>(1);
  res.dims[0] = Count(a);
  res.data = a.data;
  return res;
}

template <class A>
A MatrixView(const A& a) {
  A res = WithSizes<A>(2);
  // A zero-dimensional array has no first size; it is taken as a 1x1 matrix.
  res.dims[0] = SizeOr(a, 0, 1);
  // A missing second size counts as 1, so a vector of 5 is seen as a 5x1 matrix.
  res.dims[1] = SizeOr(a, 1, 1);
  res.data = a.data;
  // Equal counts stand in for a test of each size after the second: 2x3x1 passes with 6 and 6,
  // 2x3x4 fails with 24 against 6. An array that is empty through one of its first two sizes
  // passes whatever the others are.
  RuntimeAssert(Count(a) == Count(res), Family<A>::texts.matrixCount,
                "matrix requires size(x,i)=1 for i>2");
  return res;
}

// A record array must have a last dimension (the record length).
void RecordArrayAssert(const RealArray& a) {
  // The callers index dims with ndims - 1, which would be -1 without this test.
  RuntimeAssert(a.ndims >= 1, "a.ndims>=1", "Record slices require an array of records");
}

// Records lie one after another in an array of doubles, and the last size of a is the length of
// one record in doubles. The offset counts bytes. With a last size of 4, record 2 starts at double
// 8, so offset 8 reads from byte 72.
template <class Field>
Field FieldAt(const RealArray& a, int record, int offset) {
  Field field;
  const char* base = reinterpret_cast<const char*>(a.data + int64_t{record} * a.dims[a.ndims - 1]);
  // The field can be an int, a pointer or a whole array record, so its bytes are copied instead of
  // being read through a double pointer. Field must therefore be trivially copyable. For an array
  // record just the sizes and data pointers are copied, not the elements.
  std::memcpy(&field, base + offset, sizeof field);
  return field;
}

template <class A>
A RecordFieldSlice(const RealArray& a, int offset) {
  RecordArrayAssert(a);
  // The record dimension disappears, leaving one value per record. A one-dimensional a, which is a
  // single record, gives a result without dimensions and with one element.
  A res = WithSizes<A>(a.ndims - 1);
  for (int i = 0; i < res.ndims; ++i) res.dims[i] = a.dims[i];
  TakeElements(res);
  const int records = Count(res);
  for (int k = 0; k < records; ++k) res.data[k] = FieldAt<ElementOf<A>>(a, k, offset);
  return res;
}

// For a field that is itself an array: the result has the sizes of a without the record dimension,
// followed by the sizes of the field. Three records that each hold a vector of 2 give a 3x2
// matrix.
template <class A>
A RecordSlice(const RealArray& a, int offset) {
  RecordArrayAssert(a);
  // The field of the first record supplies the trailing sizes, so there must be one. It also means
  // that no size of a is 0, which the division for lenA relies on.
  RuntimeAssert(Count(a) > 0, "RealNrElements(a)>0",
                "Can only make record slices of non-empty arrays");
  const A elem = FieldAt<A>(a, 0, offset);
  A res = WithSizes<A>(CheckedSum(a.ndims - 1, elem.ndims));
  for (int i = 0; i < a.ndims - 1; ++i) res.dims[i] = a.dims[i];
  for (int i = 0; i < elem.ndims; ++i) res.dims[a.ndims - 1 + i] = elem.dims[i];
  const int lenElem = Count(elem);
  const int lenTemp = Count(res);
  const int lenA = Count(a) / a.dims[a.ndims - 1];
  // The right side is formed in 64 bits, so a product beyond the int range cannot equal lenTemp
  // and is stopped before any storage is taken.
  RuntimeAssert(int64_t{lenTemp} == int64_t{lenA} * lenElem, "lenTemp==lenA*lenElem",
                "Consistency");
  TakeElements(res);
  for (int i = 0; i < lenA; ++i) {
    // Each record carries its own array, so its sizes are compared with those of the first before
    // lenElem elements are read from it.
    const A elemi = FieldAt<A>(a, i, offset);
    RuntimeAssert(Matching(elemi, elem), Family<A>::texts.matchRecordField,
                  "Can only slice homogenous record arrays");
    for (int j = 0; j < lenElem; ++j) res.data[i * lenElem + j] = elemi.data[j];
  }
  return res;
}

// An array of another family that shares a's sizes vector: new elements, each converted.
template <class To, class From, class Convert>
To Converted(const From& a, Convert convert) {
  To res{a.ndims, a.dims, Family<To>::Alloc(CheckedCount(a.ndims, a.dims))};
  // The conversion is applied element by element in storage order; the sizes were tested by
  // CheckedCount just above.
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = convert(a.data[i]);
  return res;
}

// Print picks among these overloads by element type. Numbers are shown with their position,
// strings without it.
void PrintElement(int index, double x) { MessageMatrixElement("", index, 1, x); }
void PrintElement(int index, int x) { MessageMatrixElement("", index, 1, x); }
void PrintElement(int, const char* s) { RuntimeMessage(s); }

// Prints the number of dimensions, the sizes, and then the elements in storage order. Elements are
// labelled with one running index from 0, not with subscripts: a 2x3 matrix shows 0 to 5.
template <class A>
void Print(const A& a) {
  MessageTextInteger("Dims: ", a.ndims);
  for (int i = 0; i < a.ndims; ++i) MessageTextInteger(" ", a.dims[i]);
  const int n = Count(a);
  for (int i = 0; i < n; ++i) PrintElement(i, a.data[i]);
}

}  // namespace
}  // namespace arrayops

using namespace arrayops;

int RealNrElements(RealArray a) { return Count(a); }
int IntegerNrElements(IntegerArray a) { return Count(a); }
int StringNrElements(StringArray a) { return Count(a); }

// The bool result becomes 1 for matching sizes and 0 otherwise.
int RealMatchingSizes(RealArray a, RealArray b) { return Matching(a, b); }
int IntegerMatchingSizes(IntegerArray a, IntegerArray b) { return Matching(a, b); }
int StringMatchingSizes(StringArray a, StringArray b) { return Matching(a, b); }

// Turns subscripts counted from 1 into a position counted from 0, with the last subscript varying
// fastest. In a 2x3 matrix, (2, 1) gives 0 * 2 + 1 = 1 and then 1 * 3 + 0 = 3. Without dimensions
// nothing is read and the position is 0.
int ArrayLinearIndex(int count, const int* dims, va_list subscripts) {
  int64_t index = 0;
  for (int i = 0; i < count; ++i) {
    const int j = va_arg(subscripts, int);
    const int dim = dims[i];
    // Each subscript is tested against its own size. A test of the final position alone would let
    // (1, 4) in a 2x3 matrix pass as (2, 1).
    RuntimeAssert(j >= 1 && j <= dim, "(j>=1)&&(j<=dim)", "Index out of bounds");
    index = index * dim + (j - 1);
  }
  return static_cast<int>(index);
}

// Construction. Each variadic function starts its list and hands it to its companion.

RealArray RealArrayDimsVa(int count, va_list sizes) { return DimsVa<RealArray>(count, sizes); }
IntegerArray IntegerArrayDimsVa(int count, va_list sizes) {
  return DimsVa<IntegerArray>(count, sizes);
}
StringArray StringArrayDimsVa(int count, va_list sizes) {
  return DimsVa<StringArray>(count, sizes);
}
RealArray RealArrayAllocVa(int count, va_list sizes) { return AllocVa<RealArray>(count, sizes); }
IntegerArray IntegerArrayAllocVa(int count, va_list sizes) {
  return AllocVa<IntegerArray>(count, sizes);
}
StringArray StringArrayAllocVa(int count, va_list sizes) {
  return AllocVa<StringArray>(count, sizes);
}
// The Non forms use the same templates as the others and differ only in asking for
// Storage::Persistent.
RealArray RealArrayNonDimsVa(int count, va_list sizes) {
  return DimsVa<RealArray>(count, sizes, Storage::Persistent);
}
IntegerArray IntegerArrayNonDimsVa(int count, va_list sizes) {
  return DimsVa<IntegerArray>(count, sizes, Storage::Persistent);
}
StringArray StringArrayNonDimsVa(int count, va_list sizes) {
  return DimsVa<StringArray>(count, sizes, Storage::Persistent);
}
RealArray RealArrayNonVa(int count, va_list sizes) {
  return AllocVa<RealArray>(count, sizes, Storage::Persistent);
}
IntegerArray IntegerArrayNonVa(int count, va_list sizes) {
  return AllocVa<IntegerArray>(count, sizes, Storage::Persistent);
}
StringArray StringArrayNonVa(int count, va_list sizes) {
  return AllocVa<StringArray>(count, sizes, Storage::Persistent);
}

// The expression handed to the macro runs while the list args is open, so all sizes must be read
// inside it.
RealArray RealArrayAlloc(int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, RealArrayAllocVa(ndims, args));
}
IntegerArray IntegerArrayAlloc(int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, IntegerArrayAllocVa(ndims, args));
}
StringArray StringArrayAlloc(int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, StringArrayAllocVa(ndims, args));
}
RealArray RealArrayNon(int ndims, ...) { ARRAY_WITH_VA_LIST(ndims, RealArrayNonVa(ndims, args)); }
IntegerArray IntegerArrayNon(int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, IntegerArrayNonVa(ndims, args));
}
StringArray StringArrayNon(int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, StringArrayNonVa(ndims, args));
}

RealArray RealMatrixAlloc(int n, int m) { return NewMatrix<RealArray>(n, m); }
IntegerArray IntegerMatrixAlloc(int n, int m) { return NewMatrix<IntegerArray>(n, m); }
StringArray StringMatrixAlloc(int n, int m) { return NewMatrix<StringArray>(n, m); }
RealArray RealVectorAlloc(int n) { return NewVector<RealArray>(n); }
IntegerArray IntegerVectorAlloc(int n) { return NewVector<IntegerArray>(n); }
StringArray StringVectorAlloc(int n) { return NewVector<StringArray>(n); }

RealArray RealArrayLike(RealArray a) { return Like(a); }
IntegerArray IntegerArrayLike(IntegerArray a) { return Like(a); }
StringArray StringArrayLike(StringArray a) { return Like(a); }
RealArray RealArrayDuplicate(RealArray a) { return Duplicate(a); }
IntegerArray IntegerArrayDuplicate(IntegerArray a) { return Duplicate(a); }
StringArray StringArrayDuplicate(StringArray a) { return Duplicate(a); }

// Every 32-bit int has an exact double, so this direction loses nothing.
RealArray RealFromInteger(IntegerArray a) {
  return Converted<RealArray>(a, [](int x) { return static_cast<double>(x); });
}
IntegerArray IntegerFromReal(RealArray a) { return Converted<IntegerArray>(a, FloorToInteger); }

// The values must be passed as doubles, since VectorOfVa reads them as such: write 1.0, not 1.
RealArray RealVectorOf(int n, ...) { ARRAY_WITH_VA_LIST(n, VectorOfVa<RealArray>(n, args)); }
IntegerArray IntegerVectorOf(int n, ...) {
  ARRAY_WITH_VA_LIST(n, VectorOfVa<IntegerArray>(n, args));
}
StringArray StringVectorOf(int n, ...) { ARRAY_WITH_VA_LIST(n, VectorOfVa<StringArray>(n, args)); }
RealArray RealArrayOfArrays(int n, ...) {
  ARRAY_WITH_VA_LIST(n, ArrayOfArraysVa<RealArray>(n, args));
}
IntegerArray IntegerArrayOfArrays(int n, ...) {
  ARRAY_WITH_VA_LIST(n, ArrayOfArraysVa<IntegerArray>(n, args));
}
StringArray StringArrayOfArrays(int n, ...) {
  ARRAY_WITH_VA_LIST(n, ArrayOfArraysVa<StringArray>(n, args));
}
// The count n is the last named parameter and therefore the one from which the argument list
// starts; k is passed on separately.
RealArray RealCat(int k, int n, ...) { ARRAY_WITH_VA_LIST(n, CatVa<RealArray>(k, n, args)); }
IntegerArray IntegerCat(int k, int n, ...) {
  ARRAY_WITH_VA_LIST(n, CatVa<IntegerArray>(k, n, args));
}
StringArray StringCat(int k, int n, ...) { ARRAY_WITH_VA_LIST(n, CatVa<StringArray>(k, n, args)); }

RealArray RealScalarArray(double x, int n) { return ScalarArray<RealArray>(x, n); }
IntegerArray IntegerScalarArray(int x, int n) { return ScalarArray<IntegerArray>(x, n); }
StringArray StringScalarArray(const char* s, int n) { return ScalarArray<StringArray>(s, n); }

RealArray RealFill(RealArray a, double x) { return Fill(a, x); }
IntegerArray IntegerFill(IntegerArray a, int x) { return Fill(a, x); }
StringArray StringFill(StringArray a, const char* s) { return Fill(a, s); }
RealArray RealFillNew(double x, int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, FillNewVa<RealArray>(x, ndims, args));
}
IntegerArray IntegerFillNew(int x, int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, FillNewVa<IntegerArray>(x, ndims, args));
}
StringArray StringFillNew(const char* s, int ndims, ...) {
  ARRAY_WITH_VA_LIST(ndims, FillNewVa<StringArray>(s, ndims, args));
}
RealArray RealFillArray(RealArray a, int n, ...) { ARRAY_WITH_VA_LIST(n, FillArrayVa(a, n, args)); }
IntegerArray IntegerFillArray(IntegerArray a, int n, ...) {
  ARRAY_WITH_VA_LIST(n, FillArrayVa(a, n, args));
}
StringArray StringFillArray(StringArray a, int n, ...) {
  ARRAY_WITH_VA_LIST(n, FillArrayVa(a, n, args));
}

// Views.

RealArray RealPromote(RealArray a, int n) { return Promote(a, n); }
// These views refer to the elements of a. Assigning to the view changes a, and the view is valid
// no longer than those elements are.
IntegerArray IntegerPromote(IntegerArray a, int n) { return Promote(a, n); }
StringArray StringPromote(StringArray a, int n) { return Promote(a, n); }
RealArray RealVector(RealArray a) { return VectorView(a); }
IntegerArray IntegerVector(IntegerArray a) { return VectorView(a); }
StringArray StringVector(StringArray a) { return VectorView(a); }
RealArray RealMatrix(RealArray a) { return MatrixView(a); }
IntegerArray IntegerMatrix(IntegerArray a) { return MatrixView(a); }
StringArray StringMatrix(StringArray a) { return MatrixView(a); }

// Record arrays.

RealArray RealRecordFieldSlice(RealArray a, int offset) {
  return RecordFieldSlice<RealArray>(a, offset);
}
// The argument is a RealArray even here, because the records are stored in doubles; the family
// names the type of the field that is read.
IntegerArray IntegerRecordFieldSlice(RealArray a, int offset) {
  return RecordFieldSlice<IntegerArray>(a, offset);
}
StringArray StringRecordFieldSlice(RealArray a, int offset) {
  return RecordFieldSlice<StringArray>(a, offset);
}
RealArray RealRecordSlice(RealArray a, int offset) { return RecordSlice<RealArray>(a, offset); }
IntegerArray IntegerRecordSlice(RealArray a, int offset) {
  return RecordSlice<IntegerArray>(a, offset);
}
StringArray StringRecordSlice(RealArray a, int offset) {
  return RecordSlice<StringArray>(a, offset);
}

// Access, size, assignment, printing.

double RealElement(RealArray a, ...) { ARRAY_WITH_VA_LIST(a, *ElementAt(a, args)); }
// No count is passed: a.ndims decides how many subscripts are read, so the caller must supply
// exactly that many ints.
int IntegerElement(IntegerArray a, ...) { ARRAY_WITH_VA_LIST(a, *ElementAt(a, args)); }
const char* StringElement(StringArray a, ...) { ARRAY_WITH_VA_LIST(a, *ElementAt(a, args)); }
double* RealElementAddress(RealArray a, ...) { ARRAY_WITH_VA_LIST(a, ElementAt(a, args)); }

// The comma expression stores x and then yields a.data, the start of all the elements.
// RealElementAddress is the function that gives the address of one element.
double* RealSetElement(double x, RealArray a, ...) {
  ARRAY_WITH_VA_LIST(a, (*ElementAt(a, args) = x, a.data));
}
int* IntegerSetElement(int x, IntegerArray a, ...) {
  ARRAY_WITH_VA_LIST(a, (*ElementAt(a, args) = x, a.data));
}
// Only the pointer is stored, so the characters must live as long as the array refers to them.
const char** StringSetElement(const char* s, StringArray a, ...) {
  ARRAY_WITH_VA_LIST(a, (*ElementAt(a, args) = s, a.data));
}

int RealSize(RealArray a, int i) { return Size(a, i); }
int IntegerSize(IntegerArray a, int i) { return Size(a, i); }
int StringSize(StringArray a, int i) { return Size(a, i); }
IntegerArray RealSizeVector(RealArray a) { return SizeVector(a); }
IntegerArray IntegerSizeVector(IntegerArray a) { return SizeVector(a); }
IntegerArray StringSizeVector(StringArray a) { return SizeVector(a); }
double RealScalar(RealArray a) { return Scalar(a); }
int IntegerScalar(IntegerArray a) { return Scalar(a); }
const char* StringScalar(StringArray a) { return Scalar(a); }

// Both records arrive by value, but the copy goes into the elements that the caller's record
// refers to.
void RealAssign(RealArray a, RealArray b) { Assign(a, b); }
void IntegerAssign(IntegerArray a, IntegerArray b) { Assign(a, b); }
void StringAssign(StringArray a, StringArray b) { Assign(a, b); }

void RealPrint(RealArray a) { Print(a); }
void IntegerPrint(IntegerArray a) { Print(a); }
void StringPrint(StringArray a) { Print(a); }
