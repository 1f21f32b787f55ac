// Subscripted reads and writes: the kinds of subscript, their sizes and bound tests, the
// unpacking limit, and assignments whose value shares storage with the target.
#include <functional>

#include "arrays/array_test.h"

using namespace arraytest;

namespace {

// Supplies the 3x4 matrix on which most read tests work. The calls under test take a flat argument
// list: a kind, then the arguments of that kind, repeated up to IndexEnd. IndexAll takes none,
// IndexScalar one, IndexRange a start and a stop, IndexRangeStep a start, a step and a stop,
// IndexVector an Integer array. The compiler cannot check such a variadic list, so a missing
// argument or a missing IndexEnd would misread what follows. Since an element's value spells its
// row and column, a wrong pick can be read off a failed comparison.
class Subscript : public ArrayTest {
 protected:
  // The 3x4 matrix whose element (i, j) is 10 i + j.
  RealArray M() { return Real({3, 4}, {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34}); }
};

// Guards the result shapes and elements of each kind of subscript.
TEST_F(Subscript, ReadsEachKind) {
  // Indices may repeat and need no order: row 3 is listed twice, so column 4 yields 34, 14, 34.
  const IntegerArray rev = Int({3}, {3, 1, 3});
  struct Case {
    const char* what;
    std::function<RealArray(RealArray)> read;
    // Sizes are compared apart from the values because values alone cannot tell shapes apart. A
    // scalar subscript drops its dimension, a range or vector keeps it, and trailing dimensions
    // without a subscript are taken whole. So {} stands for one element without dimensions, while
    // {0, 4} is an empty result that still remembers its four columns.
    Ints sizes;
    Reals values;
  };
  const Case cases[] = {
      {"row 2",
       [](RealArray m) { return RealSubscript(m, IndexScalar, 2, IndexEnd); },
       {4},
       {21, 22, 23, 24}},
      {"column 2",
       [](RealArray m) { return RealSubscript(m, IndexAll, IndexScalar, 2, IndexEnd); },
       {3},
       {12, 22, 32}},
      {"rows 2:3",
       [](RealArray m) { return RealSubscript(m, IndexRange, 2, 3, IndexEnd); },
       {2, 4},
       {21, 22, 23, 24, 31, 32, 33, 34}},
      {"rows 3:-1:1, columns 1:2:4",
       [](RealArray m) {
         // The step sits between start and stop: 3, -1, 1 visits rows 3, 2 and 1, which is why the
         // expected values begin in row 3.
         return RealSubscript(m, IndexRangeStep, 3, -1, 1, IndexRangeStep, 1, 2, 3, IndexEnd);
       },
       {3, 2},
       {31, 33, 21, 23, 11, 13}},
      {"rows {3, 1, 3}, column 4",
       [&](RealArray m) { return RealSubscript(m, IndexVector, rev, IndexScalar, 4, IndexEnd); },
       {3},
       {34, 14, 34}},
      {"element (3, 2)",
       [](RealArray m) { return RealSubscript(m, IndexScalar, 3, IndexScalar, 2, IndexEnd); },
       {},
       {32}},
      {"3:2:2 is empty and tests no bounds",
       [](RealArray m) { return RealSubscript(m, IndexRangeStep, 3, 2, 2, IndexEnd); },
       {0, 4},
       {}},
      {"5:4 is empty and tests no bounds",
       [](RealArray m) { return RealSubscript(m, IndexAll, IndexRange, 5, 4, IndexEnd); },
       {3, 0},
       {}},
  };
  for (const Case& c : cases) {
    RealArray r = c.read(M());
    EXPECT_EQ(Sizes(r), c.sizes) << c.what;
    EXPECT_EQ(Values(r), c.values) << c.what;
  }
}

// Guards that a whole-vector subscript is a copy, not a view.
TEST_F(Subscript, ColonGivesNewStorage) {
  RealArray v = Real({3}, {1, 2, 3});
  RealArray c = RealSubscript(v, IndexAll, IndexEnd);
  EXPECT_NE(c.data, v.data);
  // The sizes must be separate as well as the elements; a conversion such as RealFromInteger, by
  // contrast, shares the sizes vector.
  EXPECT_NE(c.dims, v.dims);
  EXPECT_EQ(Values(c), (Reals{1, 2, 3}));
}

// Guards the tests of a read, their texts and their order.
TEST_F(Subscript, ReadFailures) {
  // The three entries are valid row numbers, so only the 1x3 shape can make this subscript fail.
  const IntegerArray asMatrix = Int({1, 3}, {1, 2, 3});
  // The first index is valid and the second exceeds the 3 rows, so a test of the first entry alone
  // would miss it.
  const IntegerArray tooFar = Int({2}, {1, 4});
  struct Case {
    std::function<void(RealArray)> read;
    Failure expected;
  };
  // The bound test applies to the stop as written, not to the last index reached: 1:2:4 would
  // visit only rows 1 and 3, both present, yet it fails because 4 exceeds the 3 rows.
  const Case cases[] = {
      {[](RealArray m) { RealSubscript(m, IndexRangeStep, 1, 2, 4, IndexEnd); },
       {"(stop >=1)&&(stop <=a.dims[a_dim])", "Range subscripting: end out of range"}},
      {[](RealArray m) { RealSubscript(m, IndexRange, 0, 2, IndexEnd); },
       {"(start>=1)&&(start<=a.dims[a_dim])", "Range subscripting: start out of range"}},
      {[&](RealArray m) { RealSubscript(m, IndexVector, asMatrix, IndexEnd); },
       {"v.ndims==1", "Array subscripting: only vectors (and scalars) allowed as indicies"}},
      {[&](RealArray m) { RealSubscript(m, IndexVector, tooFar, IndexEnd); },
       {"(v.data[i]>=1)&&(v.data[i]<=a.dims[a_dim])",
        "Array subscripting: vector index out of range"}},
      {[](RealArray m) { RealSubscript(m, IndexAll, IndexScalar, 5, IndexEnd); },
       {"(i>=1)&&(i<=a.dims[a_dim])", "Array subscripting: scalar index out of range"}},
      {[](RealArray m) { RealSubscript(m, IndexAll, IndexAll, IndexAll, IndexEnd); },
       {"nargs<=a.ndims", "Too many subscripts for array"}},
      {[](RealArray m) {
         // Two scalars bring a matrix down to no dimensions, which is a valid read. The third has
         // no dimension left to drop, and this is reported before the count of subscripts, the
         // text that three IndexAll produce.
         RealSubscript(m, IndexScalar, 1, IndexScalar, 1, IndexScalar, 1, IndexEnd);
       },
       {"ndims>0", "Internal error in subscriptring of array"}},
      // A zero step would divide by zero while counting the indices.
      {[](RealArray m) { RealSubscript(m, IndexRangeStep, 1, 0, 3, IndexEnd); },
       {"stride!=0", "range requires non-zero stride"}},
      // An unknown kind cannot be skipped: its arguments are unknown.
      {[](RealArray m) { RealSubscript(m, 9, IndexEnd); },
       {"(kind>=IndexAll)&&(kind<=IndexEnd)", "Unknown kind of subscript"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf([&] { c.read(M()); }), c.expected);
}

// Guards the writes of each kind, with the trailing dimensions as one block.
TEST_F(Subscript, AssignsEachKind) {
  RealArray v = Real({4}, {1, 2, 3, 4});
  // The value comes first and the target second. The writes to v build on one another, so the
  // expected values depend on their order.
  RealAssignSubscript(Real({2}, {-2, -3}), v, IndexRange, 2, 3, IndexEnd);
  EXPECT_EQ(Values(v), (Reals{1, -2, -3, 4}));
  // A scalar subscript uses up no dimension of the value, so a single element of a vector needs a
  // value without dimensions.
  RealAssignSubscript(Real({}, {9}), v, IndexScalar, 2, IndexEnd);
  EXPECT_EQ(Values(v), (Reals{1, 9, -3, 4}));
  // The range 4:-3:1 visits 4 and then 1, so 7 lands in element 4 and 8 in element 1.
  RealAssignSubscript(Real({2}, {7, 8}), v, IndexRangeStep, 4, -3, 1, IndexEnd);
  EXPECT_EQ(Values(v), (Reals{8, 9, -3, 7}));

  RealArray m = M();
  RealAssignSubscript(Real({4}, {0, 1, 2, 3}), m, IndexScalar, 2, IndexEnd);
  EXPECT_EQ(Values(m), (Reals{11, 12, 13, 14, 0, 1, 2, 3, 31, 32, 33, 34}));
  // The targets of a column write lie four elements apart in row-major storage: positions 3, 7 and
  // 11 of the data.
  RealAssignSubscript(Real({3}, {-1, -2, -3}), m, IndexAll, IndexScalar, 4, IndexEnd);
  EXPECT_EQ(Values(m), (Reals{11, 12, 13, -1, 0, 1, 2, -2, 31, 32, 33, -3}));
  const IntegerArray cols = Int({2}, {3, 1});
  // The value is read row by row while the columns follow the index vector: 5 goes to (1, 3), 6 to
  // (1, 1), 7 to (2, 3) and 8 to (2, 1).
  RealAssignSubscript(Real({2, 2}, {5, 6, 7, 8}), m, IndexRange, 1, 2, IndexVector, cols, IndexEnd);
  EXPECT_EQ(Values(m), (Reals{6, 12, 5, -1, 8, 1, 7, -2, 31, 32, 33, -3}));
}

// Guards the private copy of the value: assigning A through a permutation of itself reads every
// element from the copy, not from the partly written target.
TEST_F(Subscript, SelfAssignmentThroughAPermutation) {
  RealArray a = Real({3}, {1, 2, 3});
  // Elements 2, 3 and 1 receive 1, 2 and 3. Reading from the target while writing would spread the
  // first element and give {1, 1, 1}.
  RealAssignSubscript(a, a, IndexVector, Int({3}, {2, 3, 1}), IndexEnd);
  EXPECT_EQ(Values(a), (Reals{3, 1, 2}));
  IntegerArray b = Int({2, 2}, {1, 2, 3, 4});
  // The same hazard with whole rows: row 2 is written first, so without the copy row 1 would
  // receive {1, 2} again instead of {3, 4}.
  IntegerAssignSubscript(b, b, IndexRangeStep, 2, -1, 1, IndexEnd);
  EXPECT_EQ(Values(b), (Ints{3, 4, 1, 2}));
}

// Guards the tests of an assignment, their texts, and that a failed one writes nothing.
TEST_F(Subscript, AssignFailuresLeaveTheTargetUnchanged) {
  const IntegerArray twoIndices = Int({2}, {1, 2});
  // The count fits the three values and only the last index is beyond the 4 elements. Writing
  // while testing would already have changed elements 1 and 2, which the check of the target would
  // show.
  const IntegerArray outside = Int({3}, {1, 2, 5});
  const IntegerArray matrixIndex = Int({1, 3}, {1, 2, 3});
  struct Case {
    RealArray value;
    // The callback takes the value as b and the target as a. The expected condition texts name
    // them differently: there a is the value and out is the target.
    std::function<void(RealArray, RealArray)> write;
    Failure expected;
  };
  const Case cases[] = {
      {Real({3}, {0, 0, 0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexRange, 2, 3, IndexEnd); },
       {"a.dims[a_dim]==num", "Assignment array subscripting: A[a:b]=B must have identical sizes"}},
      {Real({3}, {0, 0, 0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexAll, IndexEnd); },
       {"out.dims[out_dim]==a.dims[a_dim]",
        "Assignment array subscripting: A[:]=B must have identical sizes"}},
      {Real({2}, {0, 0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexRange, 4, 5, IndexEnd); },
       {"(stop>=1)&&(stop<=out.dims[out_dim])",
        "Assignment array subscripting: end of range out of bounds"}},
      {Real({2}, {0, 0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexRange, 0, 1, IndexEnd); },
       {"(start>=1)&&(start<=out.dims[out_dim])",
        "Assignment array subscripting: start of range out of bounds"}},
      {Real({3}, {0, 0, 0}),
       [&](RealArray b, RealArray a) {
         RealAssignSubscript(b, a, IndexVector, twoIndices, IndexEnd);
       },
       {"a.dims[a_dim]==v.dims[0]",
        "Assignment array subscripting: A[vect]=B must have identical sizes"}},
      {Real({3}, {0, 0, 0}),
       [&](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexVector, outside, IndexEnd); },
       {"(v.data[i]>=1)&&(v.data[i]<=out.dims[out_dim])",
        "Assignment array subscripting: vector index out of bounds"}},
      {Real({3}, {0, 0, 0}),
       [&](RealArray b, RealArray a) {
         RealAssignSubscript(b, a, IndexVector, matrixIndex, IndexEnd);
       },
       {"v.ndims==1", "Assignment array subscripting: array index must be a vector"}},
      {Real({}, {0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexScalar, 5, IndexEnd); },
       {"(i>=1)&&(i<=out.dims[out_dim])",
        "Assignment array subscripting: scalar index out of bounds"}},
      {Real({}, {0}),
       [](RealArray b, RealArray a) {
         // The target is a vector, so the second scalar finds no dimension left to index.
         RealAssignSubscript(b, a, IndexScalar, 1, IndexScalar, 1, IndexEnd);
       },
       {"out_dim<out.ndims", "Internal error in scalar subscripting"}},
      {Real({}, {0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexRange, 1, 1, IndexEnd); },
       {"a_dim<a.ndims", "Internal error in subscripting: range "}},
      {Real({1, 1}, {0}),
       [](RealArray b, RealArray a) { RealAssignSubscript(b, a, IndexScalar, 1, IndexEnd); },
       {"a.ndims-a_dim==out.ndims-out_dim",
        "Assignment array subscripting: unequal number of dimensions"}},
  };
  for (const Case& c : cases) {
    // A new target for each case, holding no zeros: as the values to assign are all zeros, even
    // one stray write shows up below.
    RealArray target = Real({4}, {1, 2, 3, 4});
    EXPECT_EQ(FailureOf([&] { c.write(c.value, target); }), c.expected);
    EXPECT_EQ(Values(target), (Reals{1, 2, 3, 4})) << c.expected.message;
  }
}

// Guards the twins of the other families: their kernels copy their own element type.
TEST_F(Subscript, IntegerAndStringTwins) {
  EXPECT_EQ(Sizes(IntegerSubscript(Int({5}, {1, 2, 3, 4, 5}), IndexRangeStep, 3, 2, 2, IndexEnd)),
            (Ints{0}));
  EXPECT_EQ(Values(IntegerSubscript(Int({2, 2}, {1, 2, 3, 4}), IndexAll, IndexScalar, 1, IndexEnd)),
            (Ints{1, 3}));
  const char* s1 = "s1";
  const char* s2 = "s2";
  const char* s3 = "s3";
  StringArray s = Str({3}, {s1, s2, s3});
  StringArray r = StringSubscript(s, IndexVector, Int({2}, {2, 2}), IndexEnd);
  // Vectors of const char* compare addresses, not characters, so this requires the very pointer s2
  // twice.
  EXPECT_EQ(Values(r), (std::vector<const char*>{s2, s2}));
  StringAssignSubscript(Str({}, {s3}), s, IndexScalar, 1, IndexEnd);
  EXPECT_EQ(Values(s), (std::vector<const char*>{s3, s2, s3}));
}

// 95 items of the given kind.
#define SUBSCRIPTS_5(k) k, k, k, k, k
// Nineteen groups of five. The number of variadic arguments is fixed where the call is written, so
// a loop could not supply them. This works only for a kind without arguments of its own, such as
// IndexAll.
#define SUBSCRIPTS_95(k)                                                                   \
  SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k),     \
      SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), \
      SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), \
      SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k), SUBSCRIPTS_5(k)

// An array of n dimensions of size 1 holding 5.
RealArray Ones(int n) {
  // The record is put together by hand because RealArrayAlloc takes the sizes as separate
  // arguments, which does not suit a variable n. One element of storage is enough for any n, since
  // a product of ones is 1.
  RealArray a{n, SizebufferAlloc(n), RealbufferAlloc(1)};
  for (int i = 0; i < n; ++i) a.dims[i] = 1;
  a.data[0] = 5;
  return a;
}

// Guards the capacity of the unpacked table: 95 subscripts and the end item fit, 96 do not.
TEST_F(Subscript, AtMost95Subscripts) {
  RealArray r = RealSubscript(Ones(95), SUBSCRIPTS_95(IndexAll), IndexEnd);
  EXPECT_EQ(r.ndims, 95);
  EXPECT_EQ(Values(r), (Reals{5}));
  // The array has 96 dimensions, so the subscripts do not outnumber them and the failure can only
  // come from the table's capacity.
  EXPECT_EQ(
      FailureOf([&] { RealSubscript(Ones(96), SUBSCRIPTS_95(IndexAll), IndexAll, IndexEnd); }),
      (Failure{"i+4<num_VA_handler", "Out of memory for va_list"}));
}

}  // namespace
