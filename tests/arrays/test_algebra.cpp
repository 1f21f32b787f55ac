// Arithmetic, reductions, matrix construction, products and powers, ranges and linspace of the
// Real and Integer families, with the 32-bit wrap-around of Integer arithmetic.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "arrays/array_test.h"

using namespace arraytest;

namespace {

// Checks the array algebra by comparing results with literal values in storage order, and by
// running calls that must fail through FailureOf, which turns the assert into its condition text
// and message. Operands and results come from the runtime's buffers, which the fixture resets
// before and after each test, so nothing is freed here and no array may be kept beyond its test.
// Real results are compared exactly, so a changed order of floating-point operations can fail a
// test even when the mathematics is the same. The failure texts are compared literally too, so
// rewording a condition or message in the runtime means changing it here.
class Algebra : public ArrayTest {};

// Serves only as an input: NaN compares unequal to itself, so it could not stand as an expected
// value in EXPECT_EQ.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Guards the elementwise operations, in place and allocating, and their operand tests.
TEST_F(Algebra, Elementwise) {
  RealArray a = Real({3}, {1, 2, 3});
  RealArray b = Real({3}, {10, 20, 30});
  EXPECT_EQ(Values(RealAddNew(a, b)), (Reals{11, 22, 33}));
  // The result is also the first operand, so each element must be read before it is overwritten: 1
  // - 10 = -9.
  RealSubtract(a, a, b);  // in place
  EXPECT_EQ(Values(a), (Reals{-9, -18, -27}));
  EXPECT_EQ(Values(RealScaleNew(b, 0.5)), (Reals{5, 10, 15}));
  RealArray z = RealNegateNew(Real({2}, {0, 1}));
  // Negating 0 must give -0.0. EXPECT_EQ treats -0.0 and 0.0 as equal, so only the sign bit shows
  // the difference from computing 0 - x.
  EXPECT_TRUE(std::signbit(z.data[0]));
  EXPECT_EQ(z.data[1], -1);
  // The vector has the same six elements as the 2 x 3 matrix, so this fails only if the sizes are
  // compared dimension by dimension and not by element count.
  EXPECT_EQ(
      FailureOf([] { RealAdd(RealMatrixAlloc(2, 3), RealMatrixAlloc(2, 3), RealVectorAlloc(6)); }),
      (Failure{"RealMatchingSizes(a,b)", "Add of arrays require arguments of matching size"}));
  EXPECT_EQ(
      FailureOf([] { RealSubtractNew(RealVectorAlloc(2), RealVectorAlloc(3)); }),
      (Failure{"RealMatchingSizes(a,b)", "Subtract of arrays require arguments of matching size"}));
  EXPECT_EQ(
      FailureOf([] { RealScale(RealVectorAlloc(2), RealVectorAlloc(3), 2); }),
      (Failure{"RealMatchingSizes(res,a)", "Array times scalar require result of matching size"}));
}

// Guards the division by a scalar: one reciprocal, then a multiplication.
TEST_F(Algebra, ScaleDivMultipliesByTheReciprocal) {
  RealArray r = RealScaleDiv(Real({1}, {10}), 3);
  EXPECT_EQ(r.data[0], 10 * (1.0 / 3));
  // The reciprocal is rounded before the product is rounded again, which here ends in a different
  // last bit than one division. Without this line the inputs might not tell the two methods apart.
  EXPECT_NE(r.data[0], 10.0 / 3);
  EXPECT_EQ(FailureOf([] { RealScaleDiv(RealVectorAlloc(1), 0); }),
            (Failure{"t!=0", "Division by zero in function RealScaleDiv"}));
}

// Guards the reductions: start values on empty arrays, NaN skipped by the extremes, the
// relative difference over equal counts of other shapes.
TEST_F(Algebra, Reductions) {
  RealArray e = RealVectorAlloc(0);
  RealArray a = Real({2, 2}, {1, -2, 3, -4});
  // The values are computed while the table is built, before the first comparison; the text names
  // the row in a failure.
  struct Case {
    const char* what;
    double value;
    double expected;
  };
  // NaN stands first in its rows on purpose: a reduction that took the first element as its start
  // value would keep it, as later comparisons with NaN are false. The empty extremes are the
  // finite ends of the double range, not infinities.
  const Case cases[] = {
      {"sum", RealSum(a), -2},
      {"sum of absolute values", RealSumAbs(a), 10},
      {"product", RealProduct(a), 24},
      {"max", RealMaxElement(a), 3},
      {"min", RealMinElement(a), -4},
      {"max skips NaN", RealMaxElement(Real({2}, {nan, 1})), 1},
      {"min skips NaN", RealMinElement(Real({2}, {nan, 1})), 1},
      {"empty sum", RealSum(e), 0},
      {"empty product", RealProduct(e), 1},
      {"empty max", RealMaxElement(e), -1.7976931348623157e308},
      {"empty min", RealMinElement(e), 1.7976931348623157e308},
      {"scalar product", RealScalarProduct(Real({2}, {1, 2}), Real({2}, {3, 4})), 11},
      {"diff of other shapes", RealDiff(Real({2}, {1, 3}), Real({1, 2}, {0, 3})), 0.5},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_EQ(FailureOf([] { RealDiff(RealVectorAlloc(6), RealVectorAlloc(5)); }),
            (Failure{"max_elem==RealNrElements(b)", "Diff"}));
  // Both operands hold two elements, so only the test of the number of dimensions can reject the 1
  // x 2 matrix.
  EXPECT_EQ(FailureOf([] { RealScalarProduct(RealMatrixAlloc(1, 2), RealVectorAlloc(2)); }),
            (Failure{"a.ndims==1", "Scalar product requires vector as first operand"}));
  EXPECT_EQ(FailureOf([] { RealScalarProduct(RealVectorAlloc(3), RealVectorAlloc(2)); }),
            (Failure{"a.dims[0]==b.dims[0]", "Scalar product requires vectors of matching size"}));
}

// Guards the 32-bit wrap of every Integer operation (computed without signed overflow, so the
// sanitizer build stays clean) and the Integer start values of the reductions.
TEST_F(Algebra, IntegerArithmeticWrapsAt32Bits) {
  EXPECT_EQ(IntegerSum(Int({2}, {INT_MAX, 1})), INT_MIN);
  EXPECT_EQ(IntegerProduct(Int({2}, {65536, 65536})), 0);
  // 65537 * 65537 = 2^32 + 131073, of which the low 32 bits remain. The row before leaves exactly
  // 2^32, hence 0.
  EXPECT_EQ(IntegerProduct(Int({2}, {65537, 65537})), 131073);
  // The absolute value of INT_MIN does not fit and wraps back to INT_MIN; adding 1 then gives
  // INT_MIN + 1.
  EXPECT_EQ(IntegerSumAbs(Int({2}, {INT_MIN, 1})), INT_MIN + 1);
  // INT_MAX * 2 wraps to -2, and adding 2 * 1 gives 0.
  EXPECT_EQ(IntegerScalarProduct(Int({2}, {INT_MAX, 2}), Int({2}, {2, 1})), 0);
  EXPECT_EQ(Values(IntegerNegateNew(Int({2}, {INT_MIN, 5}))), (Ints{INT_MIN, -5}));
  EXPECT_EQ(Values(IntegerAddNew(Int({1}, {INT_MAX}), Int({1}, {INT_MAX}))), (Ints{-2}));
  EXPECT_EQ(Values(IntegerSubtractNew(Int({1}, {INT_MIN}), Int({1}, {1}))), (Ints{INT_MAX}));
  EXPECT_EQ(Values(IntegerScaleNew(Int({1}, {1 << 30}), 4)), (Ints{0}));
  // Each product is 2^31 and wraps to INT_MIN; their sum is 2^32 and wraps to 0.
  EXPECT_EQ(Values(IntegerMatrixMultiplyNew(Int({1, 2}, {1 << 30, 1 << 30}), Int({2, 1}, {2, 2}))),
            (Ints{0}));
  EXPECT_EQ(Values(IntegerCross(Int({3}, {1 << 16, 0, 0}), Int({3}, {0, 1 << 16, 0}))),
            (Ints{0, 0, 0}));

  IntegerArray e = IntegerVectorAlloc(0);
  EXPECT_EQ(IntegerMaxElement(e), INT_MIN);
  EXPECT_EQ(IntegerMinElement(e), INT_MAX);
  EXPECT_EQ(IntegerSum(e), 0);
  EXPECT_EQ(IntegerProduct(e), 1);
}

// Guards transpose of arrays with trailing dimensions, and the matrix constructors.
TEST_F(Algebra, MatrixConstruction) {
  RealArray a = Real({2, 3, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  RealArray t = RealTranspose(a);
  EXPECT_EQ(Sizes(t), (Ints{3, 2, 2}));
  // Only the first two dimensions are swapped; the trailing pair moves as a block. Element (1,2)
  // of the result is element (2,1) of a, the pair 7, 8.
  EXPECT_EQ(Values(t), (Reals{1, 2, 7, 8, 3, 4, 9, 10, 5, 6, 11, 12}));
  EXPECT_EQ(FailureOf([] { RealTranspose(RealVectorAlloc(2)); }),
            (Failure{"a.ndims>=2", "transpose requires ndims>=2"}));
  // The upper triangle is mirrored into the lower one, so the 3 is replaced by the 2.
  EXPECT_EQ(Values(RealSymmetric(Real({2, 2}, {1, 2, 3, 4}))), (Reals{1, 2, 2, 4}));
  EXPECT_EQ(Values(IntegerOuterProduct(Int({2}, {1, 2}), Int({3}, {1, 10, 100}))),
            (Ints{1, 10, 100, 2, 20, 200}));
  EXPECT_EQ(Values(RealDiagonal(Real({2}, {5, 6}))), (Reals{5, 0, 0, 6}));
  EXPECT_EQ(Values(IntegerIdentity(2)), (Ints{1, 0, 0, 1}));
  EXPECT_EQ(Values(RealCross(Real({3}, {1, 0, 0}), Real({3}, {0, 1, 0}))), (Reals{0, 0, 1}));
  // The matrix times a vector y equals the cross product of x and y: the first row 0, -3, 2 gives
  // 2 * y3 - 3 * y2.
  EXPECT_EQ(Values(RealSkew(Real({3}, {1, 2, 3}))), (Reals{0, -3, 2, 3, 0, -1, -2, 1, 0}));
  // The calls are stored as functions so that each throws inside FailureOf; called while the table
  // is built, the first would end the test.
  struct Case {
    std::function<void()> fail;
    Failure expected;
  };
  // The 3 x 1 matrix has the expected first size 3, so only the dimension-count test can catch it.
  // The vector given to IntegerSymmetric has no second size, so that count must be tested before
  // the sizes are compared.
  const Case cases[] = {
      {[] { RealSymmetric(RealMatrixAlloc(2, 3)); },
       {"a.dims[0]==a.dims[1]", "symmetric requires square matrix"}},
      {[] { IntegerSymmetric(IntegerVectorAlloc(4)); },
       {"a.ndims==2", "symmetric requires ndims==2"}},
      {[] { RealCross(RealVectorAlloc(4), RealVectorAlloc(3)); },
       {"x.dims[0]==3", "cross requires 3-vector input for first argument"}},
      {[] { RealCross(RealMatrixAlloc(3, 1), RealVectorAlloc(3)); },
       {"(x.ndims==1)&&(y.ndims==1)", "cross requires vector input"}},
      {[] { IntegerSkew(IntegerVectorAlloc(2)); },
       {"x.dims[0]==3", "skew requires 3-vector input"}},
      {[] { RealDiagonal(RealMatrixAlloc(2, 2)); },
       {"a.ndims==1", "diagonal requires vector input"}},
      {[] { RealOuterProduct(RealVectorAlloc(2), RealMatrixAlloc(2, 2)); },
       {"b.ndims==1", "Outerproduct require a vector as second argument"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.fail), c.expected);
}

// Guards the matrix products, their result and operand tests, and that the allocating forms
// never read a size an operand does not have.
TEST_F(Algebra, MatrixProducts) {
  RealArray a = Real({2, 3}, {1, 2, 3, 4, 5, 6});
  RealArray b = Real({3, 4}, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1});
  RealArray p = RealMatrixMultiply(RealMatrixAlloc(2, 4), a, b);
  // The first three columns of b form the identity and reproduce a; the column of ones adds up
  // each row, giving 6 and 15.
  EXPECT_EQ(Values(p), (Reals{1, 2, 3, 6, 4, 5, 6, 15}));
  EXPECT_EQ(Values(RealMatrixTimesVectorNew(a, Real({3}, {1, 1, 1}))), (Reals{6, 15}));
  EXPECT_EQ(Values(RealVectorTimesMatrixNew(Real({2}, {1, -1}), a)), (Reals{-3, -3, -3}));
  struct Case {
    std::function<void()> fail;
    Failure expected;
  };
  // In the first row the result has the right number of rows, 2, so only its second size is at
  // fault: 3 against the 4 columns of b.
  const Case cases[] = {
      {[&] { RealMatrixMultiply(RealMatrixAlloc(2, 3), a, b); },
       {"res.dims[1]==b.dims[1]",
        "Matrix multiply requires that second dimension of result and second argument match"}},
      {[&] { RealMatrixMultiplyNew(a, a); },
       {"a.dims[1]==b.dims[0]",
        "Matrix multiply requires that inner dimensions of operands match"}},
      {[&] { RealMatrixMultiplyNew(RealVectorAlloc(2), a); },
       {"a.ndims==2", "Matrix multiply requires that first operand is a matrix"}},
      {[&] { RealMatrixMultiplyNew(a, RealVectorAlloc(3)); },
       {"b.ndims==2", "Matrix multiply requires that second operand is a matrix"}},
      {[&] { RealMatrixTimesVectorNew(RealArrayAlloc(0), RealVectorAlloc(3)); },
       {"a.ndims==2", "Matrix times vector requires a matrix as first operand"}},
      {[&] { RealMatrixTimesVector(RealVectorAlloc(3), a, RealVectorAlloc(3)); },
       {"res.dims[0]==a.dims[0]", "Matrix times vector: requires size(M*v,1)=size(M,1)"}},
      {[&] { RealVectorTimesMatrixNew(RealVectorAlloc(2), RealVectorAlloc(2)); },
       {"b.ndims==2", "Vector times matrix requires a matrix as second operand"}},
      {[&] { RealVectorTimesMatrixNew(RealVectorAlloc(3), a); },
       {"a.dims[0]==b.dims[0]", "Vector times matrix: requires size(v,1)=size(M,1)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.fail), c.expected);
}

// Guards the matrix power: the argument itself for 1, the identity for 0, squaring otherwise.
TEST_F(Algebra, MatrixPower) {
  IntegerArray u = Int({2, 2}, {1, 1, 0, 1});
  // The n-th power of u has n in its upper right corner, so a lost or extra factor shows directly.
  EXPECT_EQ(Values(IntegerMatrixPower(u, 5)), (Ints{1, 5, 0, 1}));
  EXPECT_EQ(Values(IntegerMatrixPower(u, 0)), (Ints{1, 0, 0, 1}));
  IntegerArray same = IntegerMatrixPower(u, 1);
  // Power 1 returns the same storage, not a copy, so writing to the result also changes the
  // argument.
  EXPECT_EQ(same.data, u.data);
  EXPECT_EQ(same.dims, u.dims);

  RealArray a = Real({2, 2}, {1, 2, 3, 4});
  RealArray p = RealMatrixPower(a, 6);
  RealArray q = a;
  for (int k = 1; k < 6; ++k) q = RealMatrixMultiplyNew(q, a);
  // All entries are integers small enough to be exact in a double, so squaring and repeated
  // multiplication must agree bit for bit.
  EXPECT_EQ(Values(p), Values(q));
  EXPECT_EQ(FailureOf([&] { RealMatrixPower(a, -1); }),
            (Failure{"n>=0", "Matrices can only be raised to positive integer"}));
  EXPECT_EQ(
      FailureOf([] { RealMatrixPower(RealMatrixAlloc(2, 3), 2); }),
      (Failure{"a.dims[0]==a.dims[1]",
               "Matrix raised to a positive integer requires a square matrix as first operand"}));
}

// Guards the element counts of the ranges: the rounding tolerance of the Real range, none in
// the Integer range, and counts beyond the int range failing instead of wrapping.
TEST_F(Algebra, RangeElementCounts) {
  struct RealCase {
    double start, stop, step;
    Reals expected;
  };
  // 0.3 / 0.1 falls just below 3 in doubles, so plain truncation would lose the fourth element.
  // That element is 3 * 0.1 and is not clipped to the stop value, which it slightly exceeds.
  const RealCase realCases[] = {
      {1, 5, -1, {}},           {5, 1, -1, {5, 4, 3, 2, 1}},
      {1, 1, 1, {1}},           {0, 0.3, 0.1, {0, 0.1, 0.2, 0.30000000000000004}},
      {0, 1, 0.5, {0, 0.5, 1}}, {1, 0.5, 0.25, {}},
  };
  for (const RealCase& c : realCases)
    EXPECT_EQ(Values(RealRange(c.start, c.stop, c.step)), c.expected)
        << c.start << ":" << c.step << ":" << c.stop;

  struct IntCase {
    int start, stop, step;
    Ints expected;
  };
  // The count is the truncated (stop - start) / step plus 1: (10 - 1) / 3 + 1 = 4. In the last row
  // the difference is 4000000000, beyond an int, so it needs wider arithmetic to reach 5 elements.
  const IntCase intCases[] = {
      {1, 10, 3, {1, 4, 7, 10}},
      {5, 1, -2, {5, 3, 1}},
      {3, 2, 2, {}},
      {1, 0, 1, {}},
      {INT_MAX - 1, INT_MAX, 1, {INT_MAX - 1, INT_MAX}},  // the step after the last wraps
      {-2000000000, 2000000000, 1000000000, {-2000000000, -1000000000, 0, 1000000000, 2000000000}},
  };
  for (const IntCase& c : intCases)
    EXPECT_EQ(Values(IntegerRange(c.start, c.stop, c.step)), c.expected)
        << c.start << ":" << c.step << ":" << c.stop;

  const Failure zero{"stride!=0", "range requires non-zero stride"};
  const Failure tooLarge{"nelem<=INT_MAX", "Array size exceeds the integer range"};
  EXPECT_EQ(FailureOf([] { RealRange(0, 1, 0); }), zero);
  EXPECT_EQ(FailureOf([] { IntegerRange(1, 5, 0); }), zero);
  // This range would have 2^32 elements; a count kept in 32 bits would wrap to 0 and return an
  // empty array.
  EXPECT_EQ(FailureOf([] { IntegerRange(INT_MIN, INT_MAX, 1); }), tooLarge);
  EXPECT_EQ(FailureOf([] { RealRange(0, 1e10, 1); }), tooLarge);
  // A NaN count makes nelem<=INT_MAX false and so fails; the opposite test, nelem>INT_MAX, would
  // also be false and let it pass.
  EXPECT_EQ(FailureOf([] { RealRange(0, nan, 1); }), tooLarge);
}

// Guards linspace: equal steps and the last point exactly x2.
TEST_F(Algebra, Linspace) {
  // The step 1/4 and its multiples are exact in binary, so the exact comparison holds.
  EXPECT_EQ(Values(RealLinspace(0, 1, 5)), (Reals{0, 0.25, 0.5, 0.75, 1}));
  RealArray l = RealLinspace(0.1, 0.7, 3);
  // Start plus two rounded steps may miss 0.7 in the last bit, so the end point is compared
  // exactly.
  EXPECT_EQ(l.data[2], 0.7);
  // A single point leaves no interval: the step would divide by n - 1 = 0.
  EXPECT_EQ(FailureOf([] { RealLinspace(0, 1, 1); }),
            (Failure{"n>=2", "Linspace number of point>=2"}));
}

}  // namespace
