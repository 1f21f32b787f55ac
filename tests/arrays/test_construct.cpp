// Array records: construction, element access, views, concatenation, record slices, printing,
// the size checks of every allocation and the condition texts that name each family.
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "arrays/array_test.h"

using namespace arraytest;

namespace {

class Construct : public ArrayTest {};

// Guards the element count of zero-dimensional and empty arrays and what reads them.
TEST_F(Construct, ZeroDimensionalAndEmptyArrays) {
  RealArray s = RealArrayAlloc(0);
  EXPECT_EQ(s.ndims, 0);
  EXPECT_EQ(RealNrElements(s), 1);
  s.data[0] = 4.5;
  EXPECT_EQ(RealScalar(s), 4.5);
  EXPECT_EQ(RealElement(s), 4.5);  // no subscripts for no dimensions

  RealArray e = RealArrayAlloc(2, 0, 5);
  EXPECT_EQ(RealNrElements(e), 0);
  RealFill(e, 1.0);  // writes nothing
  Texts().clear();
  RealPrint(e);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Dims:  2", "  0", "  5"}));
  EXPECT_EQ(FailureOf([&] { RealScalar(e); }),
            (Failure{"RealNrElements(a)==1", "scalar requires exactly one element"}));
}

// Guards the row-major linear index and its bound test, shared by the three families.
TEST_F(Construct, ElementAccessIsRowMajorAndBounded) {
  RealArray a = Real({2, 3}, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(RealElement(a, 2, 1), 4);
  EXPECT_EQ(RealElementAddress(a, 1, 3), a.data + 2);
  EXPECT_EQ(RealSetElement(9, a, 2, 3), a.data);
  EXPECT_EQ(a.data[5], 9);
  const Failure outOfBounds{"(j>=1)&&(j<=dim)", "Index out of bounds"};
  EXPECT_EQ(FailureOf([&] { RealElement(a, 0, 1); }), outOfBounds);
  EXPECT_EQ(FailureOf([&] { RealElement(a, 1, 4); }), outOfBounds);
  IntegerArray v = Int({3}, {7, 8, 9});
  EXPECT_EQ(IntegerElement(v, 3), 9);
  EXPECT_EQ(FailureOf([&] { IntegerSetElement(1, v, 4); }), outOfBounds);
  EXPECT_EQ(Values(v), (Ints{7, 8, 9}));
  StringArray t = Str({2}, {"x", "y"});
  EXPECT_EQ(FailureOf([&] { StringElement(t, -1); }), outOfBounds);
}

// Guards sizes, the size vector and the size test.
TEST_F(Construct, SizesAndSizeVector) {
  StringArray m = StringMatrixAlloc(2, 3);
  EXPECT_EQ(StringSize(m, 2), 3);
  IntegerArray sv = StringSizeVector(m);
  EXPECT_EQ(Sizes(sv), (Ints{2}));
  EXPECT_EQ(Values(sv), (Ints{2, 3}));
  EXPECT_EQ(FailureOf([&] { RealSize(RealVectorAlloc(4), 2); }),
            (Failure{"(i>=1)&&(i<=a.ndims)", "Size must be between 1 and ndims of array"}));
}

// Guards the vector and matrix views: which shapes pass, and that the elements are shared.
TEST_F(Construct, VectorMatrixAndPromoteViews) {
  RealArray a = Real({1, 3, 1}, {1, 2, 3});
  RealArray v = RealVector(a);
  EXPECT_EQ(Sizes(v), (Ints{3}));
  EXPECT_EQ(v.data, a.data);
  EXPECT_EQ(Sizes(RealVector(RealArrayAlloc(2, 0, 5))), (Ints{0}));
  EXPECT_EQ(FailureOf([] { RealVector(RealMatrixAlloc(2, 3)); }),
            (Failure{"!found_non_one", "vector requires exactly one vector non-unit dimension"}));

  EXPECT_EQ(Sizes(RealMatrix(RealVectorAlloc(4))), (Ints{4, 1}));
  EXPECT_EQ(Sizes(RealMatrix(RealArrayAlloc(3, 2, 3, 1))), (Ints{2, 3}));
  EXPECT_EQ(Sizes(RealMatrix(RealArrayAlloc(0))), (Ints{1, 1}));  // no size is read
  EXPECT_EQ(
      FailureOf([] { RealMatrix(RealArrayAlloc(3, 2, 3, 2)); }),
      (Failure{"RealNrElements(a)==RealNrElements(res)", "matrix requires size(x,i)=1 for i>2"}));

  RealArray p = RealPromote(Real({4}, {1, 2, 3, 4}), 3);
  EXPECT_EQ(Sizes(p), (Ints{4, 1, 1}));
  RealSetElement(7, p, 2, 1, 1);
  EXPECT_EQ(RealElement(RealVector(p), 2), 7);
  EXPECT_EQ(FailureOf([&] { RealPromote(p, 2); }),
            (Failure{"n>=a.ndims", "Promote cannot decrease number of dimensions"}));
}

// Guards the storage rules: conversions share the sizes vector, duplicates share nothing, and
// an element written through one copy of a record is seen through every other and every view.
TEST_F(Construct, SharingOfSizesAndElements) {
  IntegerArray i = Int({2}, {3, -1});
  RealArray r = RealFromInteger(i);
  EXPECT_EQ(r.dims, i.dims);
  EXPECT_EQ(Values(r), (Reals{3, -1}));
  IntegerArray f = IntegerFromReal(Real({4}, {-0.5, 2.9, -2.9, 3}));
  EXPECT_EQ(Values(f), (Ints{-1, 2, -3, 3}));

  RealArray a = Real({2, 2}, {1, 2, 3, 4});
  RealArray d = RealArrayDuplicate(a);
  EXPECT_NE(d.dims, a.dims);
  EXPECT_NE(d.data, a.data);
  EXPECT_EQ(Values(d), Values(a));
  RealArray copy = a;
  RealSetElement(8, copy, 1, 2);
  EXPECT_EQ(RealElement(a, 1, 2), 8);
  EXPECT_EQ(RealElement(RealPromote(a, 3), 1, 2, 1), 8);
  EXPECT_EQ(RealElement(d, 1, 2), 2);
}

// Guards the elementwise assignment test: equal element counts of other shapes do not match.
TEST_F(Construct, AssignRequiresMatchingSizes) {
  RealArray a = RealVectorAlloc(6);
  RealArray b = RealMatrixAlloc(2, 3);
  EXPECT_EQ(FailureOf([&] { RealAssign(a, b); }),
            (Failure{"RealMatchingSizes(a,b)", "Array dimensions did not match"}));
  RealArray c = Real({3}, {1, 2, 3});
  RealArray e = RealArrayLike(c);
  RealAssign(e, c);
  EXPECT_EQ(Values(e), (Reals{1, 2, 3}));
  RealAssign(c, c);
  EXPECT_EQ(Values(c), (Reals{1, 2, 3}));
}

// Guards concatenation along the first and the last dimension and its two tests.
TEST_F(Construct, Cat) {
  RealArray A = Real({2, 3}, {1, 2, 3, 4, 5, 6});
  RealArray B = Real({2, 1}, {7, 8});
  RealArray c = RealCat(2, 2, A, B);
  EXPECT_EQ(Sizes(c), (Ints{2, 4}));
  EXPECT_EQ(Values(c), (Reals{1, 2, 3, 7, 4, 5, 6, 8}));
  RealArray r =
      RealCat(1, 3, Real({1, 2}, {1, 2}), Real({2, 2}, {3, 4, 5, 6}), RealArrayAlloc(2, 0, 2));
  EXPECT_EQ(Sizes(r), (Ints{3, 2}));
  EXPECT_EQ(Values(r), (Reals{1, 2, 3, 4, 5, 6}));
  RealArray x = Real({2}, {1, 2});
  EXPECT_EQ(Values(RealCat(1, 2, x, RealVectorOf(1, 1 - RealSum(x)))), (Reals{1, 2, -2}));

  EXPECT_EQ(FailureOf([&] {
              RealCat(2, 2, A, Real({3, 1}, {1, 2, 3}));
            }),
            (Failure{"first.dims[j]==a.dims[j]", "Sizes must match for cat"}));
  EXPECT_EQ(FailureOf([&] { RealCat(1, 2, A, x); }),
            (Failure{"a.ndims==first.ndims", "Number of dimensions must match for cat"}));
  // A dimension the arrays do not have would be read beyond the sizes.
  EXPECT_EQ(FailureOf([&] { RealCat(3, 2, A, B); }),
            (Failure{"(k>=1)&&(k<=first.ndims)", "Dimension of cat out of range"}));
}

// Guards the array of arrays and the fills.
TEST_F(Construct, ArrayOfArraysAndFills) {
  RealArray m = RealArrayOfArrays(2, Real({3}, {1, 2, 3}), Real({3}, {4, 5, 6}));
  EXPECT_EQ(Sizes(m), (Ints{2, 3}));
  EXPECT_EQ(Values(m), (Reals{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(FailureOf([] { RealArrayOfArrays(2, RealVectorAlloc(3), RealVectorAlloc(4)); }),
            (Failure{"RealMatchingSizes(first,next)", "Arrays in array must be of equal sizes"}));

  RealArray v = Real({2}, {1, 2});
  RealArray f = RealFillArray(v, 1, 3);
  EXPECT_EQ(Sizes(f), (Ints{3, 2}));
  EXPECT_EQ(Values(f), (Reals{1, 2, 1, 2, 1, 2}));
  RealArray same = RealFillArray(v, 0);
  EXPECT_NE(same.data, v.data);
  EXPECT_EQ(Values(same), (Reals{1, 2}));

  IntegerArray n = IntegerFillNew(7, 2, 2, 2);
  EXPECT_EQ(Values(n), (Ints{7, 7, 7, 7}));
  StringArray s = StringFill(StringVectorAlloc(3), "w");
  for (const char* p : Values(s)) EXPECT_EQ(p, s.data[0]);
  RealArray one = RealScalarArray(2.5, 3);
  EXPECT_EQ(Sizes(one), (Ints{1, 1, 1}));
  EXPECT_EQ(RealScalar(one), 2.5);
  IntegerArray b = IntegerVectorOf(2, 1, 0);  // a Boolean vector
  EXPECT_EQ(Values(b), (Ints{1, 0}));
  StringArray sv = StringVectorOf(2, "p", "q");
  EXPECT_STREQ(StringElement(sv, 2), "q");
}

// Guards the persistent areas: they survive the section reset that returns the thread buffers.
TEST_F(Construct, PersistentArraysSurviveSectionReset) {
  RealArray p = RealArrayNon(2, 2, 2);
  RealFill(p, 3.0);
  RuntimeSectionReset();
  RealFill(RealVectorAlloc(4), -1.0);  // reuses the thread buffer from its base
  EXPECT_EQ(Sizes(p), (Ints{2, 2}));
  EXPECT_EQ(Values(p), (Reals{3, 3, 3, 3}));
}

// A record of six 8-byte words: a Real, an Integer, a String pointer and a RealArray field.
struct Record {
  double x;
  int i;
  int pad;
  const char* s;
  RealArray field;
};
static_assert(sizeof(Record) == 6 * sizeof(double), "a record is six words");

RealArray RecordArray(Record* records, int n) {
  return RealArrayOnData(reinterpret_cast<double*>(records), 2, n, 6);
}

// Guards the record slices: fields read at their byte offset in each record, array fields
// stacked, and the tests of empty and inhomogeneous record arrays with their family texts.
TEST_F(Construct, RecordSlices) {
  Record records[2] = {{1.5, 7, 0, "a", Real({2}, {1, 2})}, {2.5, -3, 0, "b", Real({2}, {3, 4})}};
  RealArray a = RecordArray(records, 2);
  EXPECT_EQ(Values(RealRecordFieldSlice(a, offsetof(Record, x))), (Reals{1.5, 2.5}));
  EXPECT_EQ(Values(IntegerRecordFieldSlice(a, offsetof(Record, i))), (Ints{7, -3}));
  StringArray s = StringRecordFieldSlice(a, offsetof(Record, s));
  EXPECT_EQ(s.data[1], records[1].s);
  RealArray stacked = RealRecordSlice(a, offsetof(Record, field));
  EXPECT_EQ(Sizes(stacked), (Ints{2, 2}));
  EXPECT_EQ(Values(stacked), (Reals{1, 2, 3, 4}));

  records[1].field = Real({1, 2}, {1, 2});
  EXPECT_EQ(FailureOf([&] { RealRecordSlice(a, offsetof(Record, field)); }),
            (Failure{"RealMatchingSizes(elemi,elem)", "Can only slice homogenous record arrays"}));
  RealArray none = RealArrayOnData(reinterpret_cast<double*>(records), 2, 0, 6);
  EXPECT_EQ(FailureOf([&] { IntegerRecordSlice(none, 0); }),
            (Failure{"RealNrElements(a)>0", "Can only make record slices of non-empty arrays"}));
  // Without dimensions there is no record length to read.
  EXPECT_EQ(FailureOf([] { RealRecordFieldSlice(RealArrayAlloc(0), 0); }),
            (Failure{"a.ndims>=1", "Record slices require an array of records"}));
}

// Guards the printing texts of the three families.
TEST_F(Construct, Print) {
  IntegerPrint(Int({2}, {3, -1}));
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Dims:  1", "  2", "  [0, 1] = 3", "  [1, 1] = -1"}));
  Texts().clear();
  RealPrint(Real({1, 1}, {0.25}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Dims:  2", "  1", "  1", "  [0, 1] = 0.25"}));
  Texts().clear();
  StringPrint(Str({2}, {"first", "second"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Dims:  1", "  2", "first", "second"}));
}

// Guards the size checks: a negative size or a count beyond the int range from model data
// fails through the assert before any element storage is taken; wrapped 32-bit products
// (65536 * 65536 = 0, (-1) * (-1) = 1) would otherwise allocate too little.
TEST_F(Construct, NegativeOrOverflowingSizesFailBeforeAllocation) {
  const Failure negative{"size>=0", "Array sizes must not be negative"};
  const Failure tooLarge{"nelem<=INT_MAX", "Array size exceeds the integer range"};
  static double view[1];
  const RealArray v = RealVectorAlloc(2);
  const StringArray t = StringVectorAlloc(2);
  struct Case {
    const char* what;
    std::function<void()> make;
    Failure expected;
  };
  const Case cases[] = {
      {"vector of -1", [] { RealVectorAlloc(-1); }, negative},
      {"matrix of -1 x -1", [] { IntegerMatrixAlloc(-1, -1); }, negative},
      {"65536 x 65536", [] { RealArrayAlloc(2, 65536, 65536); }, tooLarge},
      {"persistent 65536 x 65536", [] { RealArrayNon(2, 65536, 65536); }, tooLarge},
      {"fill with a negative size", [] { RealFillNew(1.0, 2, -2, 3); }, negative},
      {"fill array with -1 blocks", [&] { RealFillArray(v, 1, -1); }, negative},
      {"fill array with a negative count",
       [&] { StringFillArray(t, -1); },
       {"n>=0", "Array sizes must not be negative"}},
      {"like a huge view", [] { RealArrayLike(RealArrayOnData(view, 2, 65536, 65536)); }, tooLarge},
      {"cat beyond the int range",
       [] { RealCat(1, 2, RealArrayOnData(view, 1, 1 << 30), RealArrayOnData(view, 1, 1 << 30)); },
       tooLarge},
      {"identity of -2", [] { RealIdentity(-2); }, negative},
      {"vector of -3 values", [] { IntegerVectorOf(-3); }, negative},
  };
  const RuntimeContext* context = RuntimeContextGet();
  for (const Case& c : cases) {
    const Mark before = context->currentMark;
    EXPECT_EQ(FailureOf(c.make), c.expected) << c.what;
    for (int kind : {RealBuf, IntegerBuf, StringBuf})
      EXPECT_EQ(context->currentMark.place[kind], before.place[kind]) << c.what << " " << kind;
  }
}

// Guards the family texts: each family's tests name its own record type.
TEST_F(Construct, EachFamilyReportsItsOwnConditionText) {
  struct Case {
    std::function<void()> fail;
    Failure expected;
  };
  const Case cases[] = {
      {[] { IntegerAssign(IntegerVectorAlloc(6), IntegerMatrixAlloc(2, 3)); },
       {"IntegerMatchingSizes(a,b)", "Array dimensions did not match"}},
      {[] { StringAssign(StringVectorAlloc(6), StringMatrixAlloc(2, 3)); },
       {"StringMatchingSizes(a,b)", "Array dimensions did not match"}},
      {[] { IntegerScalar(IntegerVectorAlloc(2)); },
       {"IntegerNrElements(a)==1", "scalar requires exactly one element"}},
      {[] { StringScalar(StringVectorAlloc(0)); },
       {"StringNrElements(a)==1", "scalar requires exactly one element"}},
      {[] { IntegerMatrix(IntegerArrayAlloc(3, 2, 3, 2)); },
       {"IntegerNrElements(a)==IntegerNrElements(res)", "matrix requires size(x,i)=1 for i>2"}},
      {[] { StringMatrix(StringArrayAlloc(3, 2, 3, 2)); },
       {"StringNrElements(a)==StringNrElements(res)", "matrix requires size(x,i)=1 for i>2"}},
      {[] { IntegerArrayOfArrays(2, IntegerVectorAlloc(1), IntegerVectorAlloc(2)); },
       {"IntegerMatchingSizes(first,next)", "Arrays in array must be of equal sizes"}},
      {[] { StringArrayOfArrays(2, StringVectorAlloc(1), StringVectorAlloc(2)); },
       {"StringMatchingSizes(first,next)", "Arrays in array must be of equal sizes"}},
      {[] { IntegerAdd(IntegerVectorAlloc(2), IntegerVectorAlloc(2), IntegerVectorAlloc(3)); },
       {"IntegerMatchingSizes(a,b)", "Add of arrays require arguments of matching size"}},
      {[] { IntegerAdd(IntegerVectorAlloc(3), IntegerVectorAlloc(2), IntegerVectorAlloc(2)); },
       {"IntegerMatchingSizes(res,a)", "Add of arrays require result of matching size"}},
      {[] { IntegerSubtract(IntegerVectorAlloc(3), IntegerVectorAlloc(2), IntegerVectorAlloc(2)); },
       {"IntegerMatchingSizes(res,a)", "Subtract of arrays require result of matching size"}},
      {[] { IntegerScale(IntegerVectorAlloc(3), IntegerVectorAlloc(2), 2); },
       {"IntegerMatchingSizes(res,a)", "Array times scalar require result of matching size"}},
      {[] { IntegerNegate(IntegerVectorAlloc(3), IntegerVectorAlloc(2)); },
       {"IntegerMatchingSizes(res,a)", "Negating a matrix require result of matching size"}},
      {[] { RealNegate(RealVectorAlloc(3), RealVectorAlloc(2)); },
       {"RealMatchingSizes(res,a)", "Negating a matrix require result of matching size"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FailureOf(c.fail), c.expected);
}

// Guards the homogeneity test of the record slices of the other families.
TEST_F(Construct, RecordSliceFieldTextNamesTheFamily) {
  struct IntRecord {
    IntegerArray field;
  } ir[2] = {{Int({1}, {1})}, {Int({2}, {1, 2})}};
  RealArray a = RealArrayOnData(reinterpret_cast<double*>(ir), 2, 2, 3);
  EXPECT_EQ(FailureOf([&] { IntegerRecordSlice(a, 0); }).condition,
            "IntegerMatchingSizes(elemi,elem)");
  struct StrRecord {
    StringArray field;
  } sr[2] = {{Str({1, 1}, {"a"})}, {Str({1}, {"b"})}};
  RealArray b = RealArrayOnData(reinterpret_cast<double*>(sr), 2, 2, 3);
  EXPECT_EQ(FailureOf([&] { StringRecordSlice(b, 0); }).condition,
            "StringMatchingSizes(elemi,elem)");
}

}  // namespace
