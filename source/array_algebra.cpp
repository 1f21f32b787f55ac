// Arithmetic, reductions and matrix operations of the Real and Integer families (transpose and
// symmetric also of the String family), written once over the element type. Integer
// arithmetic wraps at 32 bits.
#include <climits>
#include <cmath>

#include "source/array_family.h"

namespace arrayops {
namespace {

// The arithmetic of one element type, and the start values of the extreme searches.
template <class T>
struct Ring;

// Plain IEEE arithmetic: overflow gives an infinity, and a NaN operand passes into the result
// without being reported.
template <>
struct Ring<double> {
  static double Add(double x, double y) { return x + y; }
  static double Sub(double x, double y) { return x - y; }
  static double Mul(double x, double y) { return x * y; }
  static double Neg(double x) { return -x; }  // sign flip: 0 gives -0
  // The two limits are the finite ends of the double range. MaxElement starts at lowest and
  // MinElement at highest, so these are also the results for an empty array.
  static constexpr double lowest = -1.7976931348623157e308;
  static constexpr double highest = 1.7976931348623157e308;
};

// Signed overflow is undefined in C++, so no operation here uses the built-in operators. Each goes
// through a Wrap helper, and INT_MAX + 1 becomes INT_MIN.
template <>
struct Ring<int> {
  static int Add(int x, int y) { return WrapAdd(x, y); }
  static int Sub(int x, int y) { return WrapSub(x, y); }
  static int Mul(int x, int y) { return WrapMul(x, y); }
  // Negation is a subtraction from 0, so that INT_MIN, which has no positive counterpart, wraps
  // back to INT_MIN instead of overflowing.
  static int Neg(int x) { return WrapSub(0, x); }
  static constexpr int lowest = INT_MIN;
  static constexpr int highest = INT_MAX;
};

// Leads from an array record type to the arithmetic of its elements. Ring has no version for
// strings, so a template that uses RingOf cannot be instantiated for StringArray; Transpose and
// Symmetric do without it for that reason.
template <class A>
using RingOf = Ring<ElementOf<A>>;

// Sum over k < len of x[k * xStride] * y[k * yStride], k ascending, starting from 0: the one
// kernel of the scalar product and the matrix products.
template <class T>
T Dot(const T* x, int xStride, const T* y, int yStride, int len) {
  // A length of 0 leaves this start value, so a matrix product whose inner dimension is 0 is
  // filled with zeros.
  T s = 0;
  // Strides let one loop walk rows and columns alike. In a matrix with 3 columns, a start at
  // element 1 with stride 3 visits elements 1, 4, 7, which is the second column.
  for (int k = 0; k < len; ++k) s = Ring<T>::Add(s, Ring<T>::Mul(x[k * xStride], y[k * yStride]));
  return s;
}

// Elementwise operations: element i is read before it is written, so res may be an operand.
// The allocating forms pass a result like the first operand, so only the operand test can fail.

template <class A>
void AssertOperands(const A& res, const A& a, const A& b, const char* argumentsMessage,
                    const char* resultMessage) {
  // Comparing a with b and then res with a is enough to show that all three have the same sizes,
  // so the callers can run one index over all of them.
  RuntimeAssert(Matching(a, b), Family<A>::texts.matchArguments, argumentsMessage);
  RuntimeAssert(Matching(res, a), Family<A>::texts.matchResult, resultMessage);
}

// The record res is passed by value, but its data pointer leads to the caller's elements. The
// results are written there, and the returned record refers to the same storage.
template <class A>
A Add(A res, const A& a, const A& b) {
  AssertOperands(res, a, b, "Add of arrays require arguments of matching size",
                 "Add of arrays require result of matching size");
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = RingOf<A>::Add(a.data[i], b.data[i]);
  return res;
}

template <class A>
A Subtract(A res, const A& a, const A& b) {
  AssertOperands(res, a, b, "Subtract of arrays require arguments of matching size",
                 "Subtract of arrays require result of matching size");
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = RingOf<A>::Sub(a.data[i], b.data[i]);
  return res;
}

// The scalar has the element type of the array, so an integer array is scaled by an int and its
// products wrap. The scalar is the left factor.
template <class A>
A Scale(A res, const A& a, ElementOf<A> s) {
  RuntimeAssert(Matching(res, a), Family<A>::texts.matchResult,
                "Array times scalar require result of matching size");
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = RingOf<A>::Mul(s, a.data[i]);
  return res;
}

// With a single operand there is just the result to test, so AssertOperands is not used here.
template <class A>
A Negate(A res, const A& a) {
  RuntimeAssert(Matching(res, a), Family<A>::texts.matchResult,
                "Negating a matrix require result of matching size");
  const int n = Count(a);
  for (int i = 0; i < n; ++i) res.data[i] = RingOf<A>::Neg(a.data[i]);
  return res;
}

// Reductions, in storage order.

template <class A>
ElementOf<A> Sum(const A& a) {
  const int n = Count(a);
  // The sum of an empty array is 0.
  ElementOf<A> s = 0;
  for (int i = 0; i < n; ++i) s = RingOf<A>::Add(s, a.data[i]);
  return s;
}

// Takes absolute values without calling abs: elements above 0 are added and the rest subtracted.
// For {-3, 2} the sum goes 0, 3, 5. An INT_MIN element wraps in the subtraction, where abs would
// be undefined, and a NaN fails the comparison, is subtracted and makes the sum NaN.
template <class A>
ElementOf<A> SumAbs(const A& a) {
  const int n = Count(a);
  ElementOf<A> s = 0;
  for (int i = 0; i < n; ++i)
    s = a.data[i] > 0 ? RingOf<A>::Add(s, a.data[i]) : RingOf<A>::Sub(s, a.data[i]);
  return s;
}

template <class A>
ElementOf<A> Product(const A& a) {
  const int n = Count(a);
  // Starts at the neutral factor, so the product of an empty array is 1.
  ElementOf<A> p = 1;
  for (int i = 0; i < n; ++i) p = RingOf<A>::Mul(p, a.data[i]);
  return p;
}

// An element replaces the extreme only when it is beyond it, so NaN elements are skipped.
template <class A>
ElementOf<A> MaxElement(const A& a) {
  const int n = Count(a);
  // This start value is also the result when no element is beyond it: for an empty array, or for
  // one that holds nothing but NaN. A caller that needs to tell these cases apart must test the
  // count first.
  ElementOf<A> m = RingOf<A>::lowest;
  for (int i = 0; i < n; ++i)
    if (a.data[i] > m) m = a.data[i];
  return m;
}

// Mirror image of MaxElement: the search starts at the top of the range, and an empty array
// returns that start value.
template <class A>
ElementOf<A> MinElement(const A& a) {
  const int n = Count(a);
  ElementOf<A> m = RingOf<A>::highest;
  for (int i = 0; i < n; ++i)
    if (a.data[i] < m) m = a.data[i];
  return m;
}

// The dimension counts are tested before dims[0] is read, because an array without dimensions has
// no first size. Two empty vectors pass the tests and give 0.
template <class A>
ElementOf<A> ScalarProduct(const A& a, const A& b) {
  RuntimeAssert(a.ndims == 1, "a.ndims==1", "Scalar product requires vector as first operand");
  RuntimeAssert(b.ndims == 1, "b.ndims==1", "Scalar product requires vector as second operand");
  RuntimeAssert(a.dims[0] == b.dims[0], "a.dims[0]==b.dims[0]",
                "Scalar product requires vectors of matching size");
  return Dot(a.data, 1, b.data, 1, a.dims[0]);
}

// Matrix construction and rearrangement.

template <class A>
A Transpose(const A& a) {
  // The first two sizes are read right below, so an array with fewer dimensions has to be refused
  // here.
  RuntimeAssert(a.ndims >= 2, "a.ndims>=2", "transpose requires ndims>=2");
  const int d1 = a.dims[0];
  const int d2 = a.dims[1];
  // WithSizes supplies the record and room for its sizes. All sizes must be filled in before
  // TakeElements, which has nothing but the record to tell it how many elements to provide.
  A res = WithSizes<A>(a.ndims);
  res.dims[0] = d2;
  res.dims[1] = d1;
  for (int i = 2; i < a.ndims; ++i) res.dims[i] = a.dims[i];
  TakeElements(res);
  // Only the first two dimensions are exchanged; the trailing ones move along as blocks of inner
  // consecutive elements. For a plain matrix there are no trailing sizes, and the empty product
  // makes inner 1.
  const int inner = CheckedCount(a.ndims - 2, a.dims + 2);
  // Element (j, i) of a goes to (i, j) of the result. For a 2x3 matrix d1 is 2 and d2 is 3, so i =
  // 2, j = 0 copies a.data[2] to res.data[4].
  for (int i = 0; i < d2; ++i)
    for (int j = 0; j < d1; ++j)
      for (int k = 0; k < inner; ++k)
        res.data[(i * d1 + j) * inner + k] = a.data[(j * d2 + i) * inner + k];
  return res;
}

// The diagonal and the part above it are kept and mirrored downwards; what a holds below the
// diagonal is ignored. The rows {1, 2}, {3, 4} become {1, 2}, {2, 4}.
template <class A>
A Symmetric(const A& a) {
  RuntimeAssert(a.ndims == 2, "a.ndims==2", "symmetric requires ndims==2");
  RuntimeAssert(a.dims[0] == a.dims[1], "a.dims[0]==a.dims[1]", "symmetric requires square matrix");
  const int n = a.dims[0];
  A res = NewMatrix<A>(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      res.data[i * n + j] = j >= i ? a.data[i * n + j] : a.data[j * n + i];
  return res;
}

// Row i of the result is b multiplied by a[i]: {1, 2} with {3, 4, 5} gives the rows {3, 4, 5} and
// {6, 8, 10}. The vectors may differ in length.
template <class A>
A OuterProduct(const A& a, const A& b) {
  RuntimeAssert(a.ndims == 1, "a.ndims==1", "Outerproduct require a vector as first argument");
  RuntimeAssert(b.ndims == 1, "b.ndims==1", "Outerproduct require a vector as second argument");
  const int n = a.dims[0];
  const int m = b.dims[0];
  A res = NewMatrix<A>(n, m);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) res.data[i * m + j] = RingOf<A>::Mul(a.data[i], b.data[j]);
  return res;
}

// The loop writes the zeros off the diagonal too, so the result does not depend on what the new
// storage held before.
template <class A>
A Diagonal(const A& v) {
  RuntimeAssert(v.ndims == 1, "a.ndims==1", "diagonal requires vector input");
  const int n = v.dims[0];
  A res = NewMatrix<A>(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) res.data[i * n + j] = i == j ? v.data[i] : 0;
  return res;
}

// No argument has the array type, so the callers must name it, as in Identity<RealArray>(n). As in
// Diagonal, all n * n elements are written.
template <class A>
A Identity(int n) {
  A res = NewMatrix<A>(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) res.data[i * n + j] = i == j ? 1 : 0;
  return res;
}

// The result goes to a new vector, so x and y may be the same array. For x = (1, 0, 0) and y = (0,
// 1, 0) the last line gives 1 * 1 - 0 * 0, and the result is (0, 0, 1).
template <class A>
A Cross(const A& x, const A& y) {
  RuntimeAssert(x.ndims == 1 && y.ndims == 1, "(x.ndims==1)&&(y.ndims==1)",
                "cross requires vector input");
  RuntimeAssert(x.dims[0] == 3, "x.dims[0]==3", "cross requires 3-vector input for first argument");
  RuntimeAssert(y.dims[0] == 3, "y.dims[0]==3",
                "cross requires 3-vector input for second argument");
  using R = RingOf<A>;
  const auto* p = x.data;
  const auto* q = y.data;
  A res = NewVector<A>(3);
  res.data[0] = R::Sub(R::Mul(p[1], q[2]), R::Mul(p[2], q[1]));
  res.data[1] = R::Sub(R::Mul(p[2], q[0]), R::Mul(p[0], q[2]));
  res.data[2] = R::Sub(R::Mul(p[0], q[1]), R::Mul(p[1], q[0]));
  return res;
}

// Builds the matrix whose product with a vector y equals Cross(x, y). For x = (1, 2, 3) the rows
// are {0, -3, 2}, {3, 0, -1}, {-2, 1, 0}. Changing a sign here without changing Cross breaks that
// relation.
template <class A>
A Skew(const A& x) {
  RuntimeAssert(x.ndims == 1, "x.ndims==1", "skew requires vector input");
  RuntimeAssert(x.dims[0] == 3, "x.dims[0]==3", "skew requires 3-vector input");
  using R = RingOf<A>;
  const auto* p = x.data;
  A res = NewMatrix<A>(3, 3);
  // clang-format off
  const ElementOf<A> rows[9] = {0,            R::Neg(p[2]), p[1],
                                p[2],         0,            R::Neg(p[0]),
                                R::Neg(p[1]), p[0],         0};
  // clang-format on
  for (int i = 0; i < 9; ++i) res.data[i] = rows[i];
  return res;
}

// Matrix products: res must not share storage with an operand.

template <class A>
A MatrixMultiply(A res, const A& a, const A& b) {
  // The dimension counts of all three arrays are tested first, because the size tests after them
  // read dims[0] and dims[1].
  RuntimeAssert(res.ndims == 2, "res.ndims==2", "Matrix multiply gives a matrix as result");
  RuntimeAssert(a.ndims == 2, "a.ndims==2",
                "Matrix multiply requires that first operand is a matrix");
  RuntimeAssert(b.ndims == 2, "b.ndims==2",
                "Matrix multiply requires that second operand is a matrix");
  RuntimeAssert(res.dims[0] == a.dims[0], "res.dims[0]==a.dims[0]",
                "Matrix multiply requires that first dimension of result and first argument match");
  RuntimeAssert(
      res.dims[1] == b.dims[1], "res.dims[1]==b.dims[1]",
      "Matrix multiply requires that second dimension of result and second argument match");
  RuntimeAssert(a.dims[1] == b.dims[0], "a.dims[1]==b.dims[0]",
                "Matrix multiply requires that inner dimensions of operands match");
  const int rows = a.dims[0];
  const int inner = a.dims[1];
  const int cols = b.dims[1];
  // Row i of a is contiguous, while column j of b needs the stride cols. For 2x3 times 3x2, i = 1
  // and j = 0 combine elements 3, 4, 5 of a with 0, 2, 4 of b into res.data[2]. Results are stored
  // while later elements still have to read the operands, which is why shared storage would spoil
  // them.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j)
      res.data[i * cols + j] = Dot(a.data + i * inner, 1, b.data + j, cols, inner);
  return res;
}

// The vector is b.
template <class A>
A MatrixTimesVector(A res, const A& a, const A& b) {
  RuntimeAssert(a.ndims == 2, "a.ndims==2",
                "Matrix times vector requires a matrix as first operand");
  RuntimeAssert(b.ndims == 1, "b.ndims==1",
                "Matrix times vector requires a vector as second operand");
  RuntimeAssert(res.ndims == 1, "res.ndims==1", "Matrix times vector gives a vector result");
  RuntimeAssert(res.dims[0] == a.dims[0], "res.dims[0]==a.dims[0]",
                "Matrix times vector: requires size(M*v,1)=size(M,1)");
  RuntimeAssert(a.dims[1] == b.dims[0], "a.dims[1]==b.dims[0]",
                "Matrix times vector: requires size(M,2)==size(v,1)");
  const int rows = a.dims[0];
  const int cols = a.dims[1];
  // Each result element is row i of the matrix times the whole vector, both contiguous. A matrix
  // without columns gives a vector of zeros.
  for (int i = 0; i < rows; ++i) res.data[i] = Dot(a.data + i * cols, 1, b.data, 1, cols);
  return res;
}

// The vector is a, the matrix b.
template <class A>
A VectorTimesMatrix(A res, const A& a, const A& b) {
  RuntimeAssert(a.ndims == 1, "a.ndims==1",
                "Vector times matrix requires a vector as first operand");
  RuntimeAssert(b.ndims == 2, "b.ndims==2",
                "Vector times matrix requires a matrix as second operand");
  RuntimeAssert(res.ndims == 1, "res.ndims==1", "Vector times matrix gives a vector result");
  RuntimeAssert(res.dims[0] == b.dims[1], "res.dims[0]==b.dims[1]",
                "Vector times matrix: requires size(v*M,1)=size(M,2)");
  RuntimeAssert(a.dims[0] == b.dims[0], "a.dims[0]==b.dims[0]",
                "Vector times matrix: requires size(v,1)=size(M,1)");
  const int rows = b.dims[0];
  const int cols = b.dims[1];
  // Here the columns of b are walked, so the stride is cols and the length is rows, the reverse of
  // the roles in MatrixTimesVector.
  for (int j = 0; j < cols; ++j) res.data[j] = Dot(a.data, 1, b.data + j, cols, rows);
  return res;
}

// The allocating products size their result from the operands before the tests run. A size
// that an operand does not have is taken as 0, so that the operand fails the product's own
// test instead of being read beyond its sizes.
template <class A>
A MatrixMultiplyNew(const A& a, const A& b) {
  // If b is a vector, SizeOr(b, 1, 0) finds no second size and gives 0. The result is then made
  // with no columns, and MatrixMultiply stops at its b.ndims==2 test.
  return MatrixMultiply(NewMatrix<A>(SizeOr(a, 0, 0), SizeOr(b, 1, 0)), a, b);
}

template <class A>
A MatrixTimesVectorNew(const A& a, const A& b) {
  return MatrixTimesVector(NewVector<A>(SizeOr(a, 0, 0)), a, b);
}

template <class A>
A VectorTimesMatrixNew(const A& a, const A& b) {
  return VectorTimesMatrix(NewVector<A>(SizeOr(b, 1, 0)), a, b);
}

// a^n by squaring; n = 1 gives a itself, every other result is new, and the intermediate
// powers stay at the caller's mark.
template <class A>
A MatrixPower(const A& a, int n) {
  RuntimeAssert(n >= 0, "n>=0", "Matrices can only be raised to positive integer");
  RuntimeAssert(a.ndims == 2, "a.ndims==2",
                "Matrix raised to a positive integer requires a matrix as first operand");
  RuntimeAssert(a.dims[0] == a.dims[1], "a.dims[0]==a.dims[1]",
                "Matrix raised to a positive integer requires a square matrix as first operand");
  // The result shares its elements with a, so writing to it changes a as well. This case also ends
  // the recursion: an odd n from 3 up goes to n - 1, an even n to n / 2, and neither gets below 1.
  if (n == 1) return a;
  if (n == 0) return Identity<A>(a.dims[0]);
  // One factor is split off to make the exponent even. For n = 13 the calls go through 12, 6, 3, 2
  // and 1, which takes five products instead of twelve.
  if (n % 2 == 1) return MatrixMultiplyNew(MatrixPower(a, n - 1), a);
  // The half power is computed once and used as both operands. Two recursive calls in its place
  // would lose the gain of squaring.
  const A p = MatrixPower(a, n / 2);
  return MatrixMultiplyNew(p, p);
}

// Element count of a range from the quotient t = (stop - start)/step: floor(t) + 1, 0 when
// negative. A count beyond the int range (or NaN) fails instead of wrapping.
int RangeCount(double t) {
  // NaN compares false here and goes on to the assertion, which it fails too. A quotient from 0 up
  // to but not including 1 gives one element, the start itself.
  if (t < 0) return 0;
  // The bound is strict because 1 is added after the floor: the largest floor that passes is
  // INT_MAX - 1, so the count still fits an int.
  RuntimeAssert(t < INT_MAX, "nelem<=INT_MAX", "Array size exceeds the integer range");
  return static_cast<int>(std::floor(t)) + 1;
}

}  // namespace
}  // namespace arrayops

using namespace arrayops;

// The functions from here on bind the templates to one family each. Those that take res write into
// storage the caller supplies; the New forms obtain the result themselves.
RealArray RealAdd(RealArray res, RealArray a, RealArray b) { return Add(res, a, b); }
IntegerArray IntegerAdd(IntegerArray res, IntegerArray a, IntegerArray b) { return Add(res, a, b); }
RealArray RealAddNew(RealArray a, RealArray b) { return Add(Like(a), a, b); }
IntegerArray IntegerAddNew(IntegerArray a, IntegerArray b) { return Add(Like(a), a, b); }
RealArray RealSubtract(RealArray res, RealArray a, RealArray b) { return Subtract(res, a, b); }
IntegerArray IntegerSubtract(IntegerArray res, IntegerArray a, IntegerArray b) {
  return Subtract(res, a, b);
}
RealArray RealSubtractNew(RealArray a, RealArray b) { return Subtract(Like(a), a, b); }
IntegerArray IntegerSubtractNew(IntegerArray a, IntegerArray b) { return Subtract(Like(a), a, b); }
RealArray RealScale(RealArray res, RealArray a, double s) { return Scale(res, a, s); }
IntegerArray IntegerScale(IntegerArray res, IntegerArray a, int s) { return Scale(res, a, s); }
RealArray RealScaleNew(RealArray a, double s) { return Scale(Like(a), a, s); }
IntegerArray IntegerScaleNew(IntegerArray a, int s) { return Scale(Like(a), a, s); }
RealArray RealNegate(RealArray res, RealArray a) { return Negate(res, a); }
IntegerArray IntegerNegate(IntegerArray res, IntegerArray a) { return Negate(res, a); }
RealArray RealNegateNew(RealArray a) { return Negate(Like(a), a); }
IntegerArray IntegerNegateNew(IntegerArray a) { return Negate(Like(a), a); }

// Multiplies by the reciprocal instead of dividing each element, so a result can differ from a
// true quotient in the last bit: 49 scaled this way by 49 gives 0.9999999999999999. The test
// refuses -0 as well as 0, while a NaN divisor passes and makes the elements NaN.
RealArray RealScaleDiv(RealArray a, double t) {
  RuntimeAssert(t != 0, "t!=0", "Division by zero in function RealScaleDiv");
  return Scale(Like(a), a, 1 / t);
}

double RealSum(RealArray a) { return Sum(a); }
int IntegerSum(IntegerArray a) { return Sum(a); }
double RealSumAbs(RealArray a) { return SumAbs(a); }
int IntegerSumAbs(IntegerArray a) { return SumAbs(a); }
double RealProduct(RealArray a) { return Product(a); }
int IntegerProduct(IntegerArray a) { return Product(a); }
double RealMaxElement(RealArray a) { return MaxElement(a); }
int IntegerMaxElement(IntegerArray a) { return MaxElement(a); }
double RealMinElement(RealArray a) { return MinElement(a); }
int IntegerMinElement(IntegerArray a) { return MinElement(a); }
double RealScalarProduct(RealArray a, RealArray b) { return ScalarProduct(a, b); }
int IntegerScalarProduct(IntegerArray a, IntegerArray b) { return ScalarProduct(a, b); }

// Sums the differences, each relative to |a| + 1. That divisor is at least 1, so zeros in a are no
// problem. The measure is not symmetric: 3 against 5 gives 2 / 4 = 0.5, but 5 against 3 gives 2 /
// 6. Only the element counts have to agree, so a 2x3 matrix can be compared with a vector of 6.
double RealDiff(RealArray a, RealArray b) {
  const int max_elem = Count(a);
  RuntimeAssert(max_elem == Count(b), "max_elem==RealNrElements(b)", "Diff");
  double s = 0;
  for (int i = 0; i < max_elem; ++i)
    s += std::fabs((a.data[i] - b.data[i]) / (std::fabs(a.data[i]) + 1));
  return s;
}

RealArray RealTranspose(RealArray a) { return Transpose(a); }
IntegerArray IntegerTranspose(IntegerArray a) { return Transpose(a); }
// Only the element pointers are rearranged; the result refers to the same characters as a.
StringArray StringTranspose(StringArray a) { return Transpose(a); }
RealArray RealSymmetric(RealArray a) { return Symmetric(a); }
IntegerArray IntegerSymmetric(IntegerArray a) { return Symmetric(a); }
StringArray StringSymmetric(StringArray a) { return Symmetric(a); }
RealArray RealOuterProduct(RealArray a, RealArray b) { return OuterProduct(a, b); }
IntegerArray IntegerOuterProduct(IntegerArray a, IntegerArray b) { return OuterProduct(a, b); }
RealArray RealDiagonal(RealArray v) { return Diagonal(v); }
IntegerArray IntegerDiagonal(IntegerArray v) { return Diagonal(v); }
RealArray RealIdentity(int n) { return Identity<RealArray>(n); }
IntegerArray IntegerIdentity(int n) { return Identity<IntegerArray>(n); }
RealArray RealCross(RealArray x, RealArray y) { return Cross(x, y); }
IntegerArray IntegerCross(IntegerArray x, IntegerArray y) { return Cross(x, y); }
RealArray RealSkew(RealArray x) { return Skew(x); }
IntegerArray IntegerSkew(IntegerArray x) { return Skew(x); }

RealArray RealMatrixMultiply(RealArray res, RealArray a, RealArray b) {
  return MatrixMultiply(res, a, b);
}
IntegerArray IntegerMatrixMultiply(IntegerArray res, IntegerArray a, IntegerArray b) {
  return MatrixMultiply(res, a, b);
}
RealArray RealMatrixTimesVector(RealArray res, RealArray a, RealArray b) {
  return MatrixTimesVector(res, a, b);
}
IntegerArray IntegerMatrixTimesVector(IntegerArray res, IntegerArray a, IntegerArray b) {
  return MatrixTimesVector(res, a, b);
}
RealArray RealVectorTimesMatrix(RealArray res, RealArray a, RealArray b) {
  return VectorTimesMatrix(res, a, b);
}
IntegerArray IntegerVectorTimesMatrix(IntegerArray res, IntegerArray a, IntegerArray b) {
  return VectorTimesMatrix(res, a, b);
}
RealArray RealMatrixMultiplyNew(RealArray a, RealArray b) { return MatrixMultiplyNew(a, b); }
IntegerArray IntegerMatrixMultiplyNew(IntegerArray a, IntegerArray b) {
  return MatrixMultiplyNew(a, b);
}
RealArray RealMatrixTimesVectorNew(RealArray a, RealArray b) { return MatrixTimesVectorNew(a, b); }
IntegerArray IntegerMatrixTimesVectorNew(IntegerArray a, IntegerArray b) {
  return MatrixTimesVectorNew(a, b);
}
RealArray RealVectorTimesMatrixNew(RealArray a, RealArray b) { return VectorTimesMatrixNew(a, b); }
IntegerArray IntegerVectorTimesMatrixNew(IntegerArray a, IntegerArray b) {
  return VectorTimesMatrixNew(a, b);
}
RealArray RealMatrixPower(RealArray a, int n) { return MatrixPower(a, n); }
IntegerArray IntegerMatrixPower(IntegerArray a, int n) { return MatrixPower(a, n); }

// The count gets a rounding tolerance, so that a quotient just below a whole number because
// of rounding (0:0.1:0.3 gives 2.9999999999999996) still reaches it.
RealArray RealRange(double start, double stop, double step) {
  RuntimeAssert(step != 0, "stride!=0", "range requires non-zero stride");
  // For a negative step both the difference and the step change sign, so the count below is always
  // worked out for an upward range. 3 down to 1 with step -1 becomes diff = 2 and s = 1, which
  // gives 3 elements.
  double diff = stop - start;
  double s = step;
  if (step < 0) {
    diff = -diff;
    s = -step;
  }
  // The tolerance stays 0 when step and difference are whole numbers. For 0:0.1:0.3 both are
  // fractional and tol becomes 0.3 + 0.3 = 0.6; scaled and added to diff it lifts the quotient to
  // at least 3, so the count is 4.
  double tol = 0;
  if (s != std::floor(s)) tol = std::fabs(diff);
  if (diff != std::floor(diff)) tol += std::fabs(start) + std::fabs(stop);
  const int n = RangeCount((tol * 1.11022302462516e-16 + diff) / s);
  RealArray res = NewVector<RealArray>(n);
  // Each element is computed from its index, so rounding errors do not build up along the range.
  // The signed step is used here, not s, so a falling range falls.
  for (int i = 0; i < n; ++i) res.data[i] = i * step + start;
  return res;
}

// No rounding tolerance; the difference is formed without wrapping.
IntegerArray IntegerRange(int start, int stop, int step) {
  RuntimeAssert(step != 0, "stride!=0", "range requires non-zero stride");
  // The distance between two ints can need 33 bits, as from INT_MIN to INT_MAX, hence the 64-bit
  // difference. Its conversion to double is exact.
  const int64_t d = int64_t{stop} - start;
  // Difference and step keep their signs: 5 to 1 by -2 gives -4 / -2 = 2 and so the three elements
  // 5, 3, 1. When the step leads away from stop the quotient is negative and the result is empty.
  const int n = RangeCount(static_cast<double>(d) / step);
  IntegerArray res = NewVector<IntegerArray>(n);
  int value = start;
  for (int k = 0; k < n; ++k) {
    res.data[k] = value;
    // The value advances once more after the last element has been stored. For a range that ends
    // at INT_MAX this step leaves the int range, so it must be a wrapping addition; the wrapped
    // value is never stored.
    value = WrapAdd(value, step);
  }
  return res;
}

RealArray RealLinspace(double x1, double x2, int n) {
  // The spacing divides by n - 1, so a single point has to be refused.
  RuntimeAssert(n >= 2, "n>=2", "Linspace number of point>=2");
  RealArray res = NewVector<RealArray>(n);
  const double d = (x2 - x1) / (n - 1);
  for (int i = 0; i < n - 1; ++i) res.data[i] = i * d + x1;
  // The end point is stored as given, because (n - 1) * d + x1 could miss it by a rounding error.
  // For 0 to 1 with n = 5 the loop writes 0, 0.25, 0.5 and 0.75, and this line adds the 1.
  res.data[n - 1] = x2;
  return res;
}
