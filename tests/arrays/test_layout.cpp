// Layout helpers: element counts, reversed dimension order, sub-array views, records over the
// caller's storage, the String twins of transpose and symmetric, the Boolean operations, the
// edge detection of vector when clauses.
#include <climits>
#include <cmath>
#include <limits>

#include "arrays/array_test.h"

using namespace arraytest;

namespace {

class Layout : public ArrayTest {};

// Guards the element count: 1 without dimensions, 0 with a zero size, 32-bit wrap otherwise.
TEST_F(Layout, ElementCounts) {
  EXPECT_EQ(RealNrElements(RealArrayAlloc(0)), 1);
  EXPECT_EQ(IntegerNrElements(IntegerArrayAlloc(3, 2, 0, 4)), 0);
  static int cell[1];
  EXPECT_EQ(IntegerNrElements(IntegerArrayOnData(cell, 2, 65536, 65536)), 0);
}

// Guards the reversal: the transpose of a matrix, (k, j, i) from (i, j, k) in three dimensions,
// the identity on a second reversal, and a vector returned as itself.
TEST_F(Layout, ReverseDims) {
  EXPECT_EQ(Values(RealReverseDims(Real({2, 3}, {1, 2, 3, 4, 5, 6}))), (Reals{1, 4, 2, 5, 3, 6}));
  RealArray a = RealArrayAlloc(3, 2, 3, 4);
  for (int i = 0; i < 24; ++i) a.data[i] = i;
  RealArray r = RealReverseDims(a);
  EXPECT_EQ(Sizes(r), (Ints{4, 3, 2}));
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 4; ++k) EXPECT_EQ(RealElement(r, k, j, i), RealElement(a, i, j, k));
  RealArray back = RealReverseDims(r);
  EXPECT_NE(back.data, a.data);
  EXPECT_EQ(Sizes(back), Sizes(a));
  EXPECT_EQ(Values(back), Values(a));

  RealArray v = Real({2}, {1, 2});
  RealArray same = RealReverseDims(v);
  RealSetElement(5, same, 1);
  EXPECT_EQ(v.data[0], 5);

  const char* s[6] = {"a", "b", "c", "d", "e", "f"};
  StringArray t = Str({2, 3}, {s[0], s[1], s[2], s[3], s[4], s[5]});
  EXPECT_EQ(Values(StringReverseDims(t)),
            (std::vector<const char*>{s[0], s[3], s[1], s[4], s[2], s[5]}));
  EXPECT_EQ(Values(IntegerReverseDims(Int({2, 2}, {1, 2, 3, 4}))), (Ints{1, 3, 2, 4}));
}

// Guards the String twins of transpose and symmetric: the same pointers, rearranged.
TEST_F(Layout, StringTransposeAndSymmetric) {
  const char* s[4] = {"s1", "s2", "s3", "s4"};
  StringArray m = Str({2, 2}, {s[0], s[1], s[2], s[3]});
  EXPECT_EQ(Values(StringSymmetric(m)), (std::vector<const char*>{s[0], s[1], s[1], s[3]}));
  StringArray w = Str({2, 3}, {s[0], s[1], s[2], s[3], s[0], s[1]});
  StringArray t = StringTranspose(w);
  EXPECT_EQ(Sizes(t), (Ints{3, 2}));
  EXPECT_EQ(Values(t), (std::vector<const char*>{s[0], s[3], s[1], s[0], s[2], s[1]}));
  EXPECT_EQ(FailureOf([&] { StringSymmetric(w); }),
            (Failure{"a.dims[0]==a.dims[1]", "symmetric requires square matrix"}));
  StringArray d = StringArrayDuplicate(Str({3}, {s[0], s[1], s[2]}));
  const char* flat[3];
  StringArrayFlatten(flat, d);
  EXPECT_EQ(flat[2], s[2]);
}

// Guards the views: sub-arrays over the leading dimensions and records over the caller's data
// share the elements, so writes go through.
TEST_F(Layout, ViewsShareTheElements) {
  RealArray m = RealArrayAlloc(2, 3, 4);
  for (int i = 0; i < 12; ++i) m.data[i] = i;
  RealArray row = RealSubArrayView(1, 2, m);
  EXPECT_EQ(Sizes(row), (Ints{4}));
  EXPECT_EQ(Values(row), (Reals{8, 9, 10, 11}));
  RealSetElement(-1, row, 1);
  EXPECT_EQ(m.data[8], -1);
  RealArray whole = RealSubArrayView(0, 0, m);
  EXPECT_EQ(whole.dims, m.dims);
  EXPECT_EQ(whole.data, m.data);

  double p[12] = {};
  RealArray onData = RealArrayOnData(p, 2, 3, 4);
  RealSetElement(7, onData, 3, 4);
  EXPECT_EQ(p[11], 7);
  EXPECT_EQ(RealElement(onData, 3, 4), 7);
}

// Guards the two conversions to Integer: truncation over data, floor elementwise, and a defined
// value for doubles outside the int range.
TEST_F(Layout, TruncationAndFloor) {
  const double p[2] = {2.9, -2.9};
  EXPECT_EQ(Values(IntegerArrayFromRealData(p, 1, 2)), (Ints{2, -2}));
  EXPECT_EQ(FloorToInteger(2.9), 2);
  EXPECT_EQ(FloorToInteger(-2.9), -3);
  EXPECT_EQ(FloorToInteger(-0.5), -1);
  EXPECT_EQ(FloorToInteger(-2147483648.5), INT_MIN);
  EXPECT_EQ(FloorToInteger(2147483647.5), INT_MAX);
  EXPECT_EQ(FloorToInteger(1e300), INT_MIN);
  EXPECT_EQ(FloorToInteger(std::numeric_limits<double>::quiet_NaN()), INT_MIN);
}

// Guards the Boolean operations: any non-zero value is true, results are exactly 0 or 1.
TEST_F(Layout, BooleanOperations) {
  EXPECT_EQ(Values(BooleanNot(Int({3}, {0, 5, -1}))), (Ints{1, 0, 0}));
  EXPECT_EQ(Values(BooleanAnd(Int({3}, {1, 2, 0}), Int({3}, {3, 0, 0}))), (Ints{1, 0, 0}));
  EXPECT_EQ(Values(BooleanOr(Int({3}, {1, 0, 0}), Int({3}, {0, -7, 0}))), (Ints{1, 1, 0}));
  EXPECT_EQ(
      FailureOf([] { BooleanOr(IntegerVectorAlloc(2), IntegerVectorAlloc(3)); }),
      (Failure{"IntegerMatchingSizes(a,b)", "or of arrays require arguments of matching size"}));
  EXPECT_EQ(
      FailureOf([] { BooleanAnd(IntegerVectorAlloc(2), IntegerMatrixAlloc(1, 2)); }),
      (Failure{"IntegerMatchingSizes(a,b)", "and of arrays require arguments of matching size"}));
}

// Guards the edge detection: an element fires only when its condition holds, it is enabled
// and firing is allowed; a false condition arms it again; the event word is only ever set.
TEST_F(Layout, ArrayWhenEdges) {
  struct Case {
    Ints cond, eval;
    int fire;
    int result, event;
    Ints update;  // started at {9, 9}
  };
  const Case cases[] = {
      {{1, 0}, {1, 1}, 1, 1, 1, {0, 1}},
      {{1, 0}, {1, 1}, 0, 0, 0, {9, 1}},
      {{1, 0}, {0, 1}, 1, 0, 0, {9, 1}},
      {{1, 1}, {0, 1}, 1, 1, 1, {9, 0}},
  };
  for (const Case& c : cases) {
    IntegerArray cond = Int({2}, {c.cond[0], c.cond[1]});
    IntegerArray eval = Int({2}, {c.eval[0], c.eval[1]});
    IntegerArray update = Int({2}, {9, 9});
    int event = 0;
    EXPECT_EQ(ArrayWhenEdges(cond, eval, update, c.fire, &event), c.result);
    EXPECT_EQ(event, c.event);
    EXPECT_EQ(Values(update), c.update);
  }
  int event = 1;
  ArrayWhenEdges(Int({1}, {0}), Int({1}, {1}), Int({1}, {1}), 1, &event);
  EXPECT_EQ(event, 1);
  EXPECT_EQ(FailureOf([&] {
              ArrayWhenEdges(IntegerVectorAlloc(2), IntegerVectorAlloc(3), IntegerVectorAlloc(3), 1,
                             &event);
            }),
            (Failure{"IntegerMatchingSizes(cond,eval)", "Internal error in array when."}));
}

}  // namespace
