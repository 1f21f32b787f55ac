// The built-in operator entries: the enumeration check and the moving profiles.
#include <string>
#include <vector>

#include "extc/operators.h"
#include "extc_support.h"
#include "source/simulator.h"

namespace {

class OperatorEntries : public ExtcTest {
 protected:
  void TearDown() override {
    DelayFreeAll();
    ExtcTest::TearDown();
  }
  static RealArray Vector(std::vector<double>& values) {
    static int size[1];
    size[0] = static_cast<int>(values.size());
    return RealArray{1, size, values.data()};
  }
  // The profile's points from its first to its last.
  static std::vector<double> Positions(int buffer) {
    const DelayBuffer& b = SimulatorRecordGet()->delays[buffer];
    std::vector<double> p;
    for (int i = b.first;; i = i + 1 < b.size ? i + 1 : 0) {
      p.push_back(b.positions[i]);
      if (i == b.last) break;
    }
    return p;
  }
  // The profile's value at position y (the read at the back end).
  static double ValueAt(int buffer, double y) { return SpatialProfileEval(buffer, -1, -2, -y, 0, 0).out0; }
};

const char* const enumerationCondition = "toConvert >= 1 && toConvert <= maxEnumValue";

// Guards the range 1 .. maxEnumValue and the condition text outside it.
TEST_F(OperatorEntries, IntegerToEnumeration) {
  struct Case {
    int toConvert, maxEnumValue;
    bool inRange;
  };
  for (const Case& c : {Case{1, 3, true}, Case{3, 3, true}, Case{0, 3, false}, Case{4, 3, false},
                        Case{1, 0, false}, Case{0, 0, false}}) {
    int result = 0;
    EXPECT_EQ(FailedCondition([&] { result = IntegerToEnumeration(c.toConvert, c.maxEnumValue, "enum"); }),
              c.inRange ? "" : enumerationCondition)
        << c.toConvert << " of " << c.maxEnumValue;
    if (c.inRange) {
      EXPECT_EQ(result, c.toConvert);
    }
  }
}

// Guards the initial profiles: empty vectors hold 0.0; one point holds its value over
// [x + p, x + p + 1]; a first point of exactly 0.0 gets an extra point 1e-13 behind it when the
// next one lies beyond, a first point of 1e-14 does not.
TEST_F(OperatorEntries, ProfileInit) {
  std::vector<double> none;
  const int empty = SpatialProfileInit(100, 0.0, 0, Vector(none), Vector(none));
  EXPECT_EQ(ValueAt(empty, 0.5), 0.0);

  std::vector<double> point = {0.25};
  std::vector<double> value = {7.0};
  const int one = SpatialProfileInit(100, 2.0, 0, Vector(point), Vector(value));
  EXPECT_EQ(Positions(one).front(), 2.25);
  EXPECT_EQ(Positions(one).back(), 3.25);
  for (double y : {2.25, 2.5, 3.0, 3.25}) EXPECT_EQ(ValueAt(one, y), 7.0) << y;

  struct Case {
    double firstPoint;
    std::vector<double> leading;  // the profile's first positions
  };
  for (const Case& c : {Case{0.0, {0.0, 1e-13, 0.5}}, Case{1e-14, {1e-14, 0.5}}}) {
    std::vector<double> points = {c.firstPoint, 0.5};
    std::vector<double> values = {1.0, 2.0};
    const int buffer = SpatialProfileInit(100, 0.0, 0, Vector(points), Vector(values));
    const std::vector<double> p = Positions(buffer);
    ASSERT_GE(p.size(), c.leading.size());
    EXPECT_EQ(std::vector<double>(p.begin(), p.begin() + c.leading.size()), c.leading) << c.firstPoint;
  }
}

// Guards the shape checks of the initial vectors.
TEST_F(OperatorEntries, ProfileInitShapes) {
  std::vector<double> two = {0.0, 0.5};
  std::vector<double> three = {1.0, 2.0, 3.0};
  int size2[1] = {2};
  int size3[1] = {3};
  int matrix[2] = {1, 2};
  const RealArray v2{1, size2, two.data()};
  const RealArray v3{1, size3, three.data()};
  const RealArray m{2, matrix, two.data()};
  EXPECT_EQ(FailedCondition([&] { SpatialProfileInit(100, 0, 0, m, v2); }), "initialPoints.ndims==1");
  EXPECT_EQ(FailedCondition([&] { SpatialProfileInit(100, 0, 0, v2, m); }), "initialValues.ndims==1");
  EXPECT_EQ(FailedCondition([&] { SpatialProfileInit(100, 0, 0, v2, v3); }),
            "initialPoints.dims[0]==initialValues.dims[0]");
}

// Guards the evaluation: the inflow enters at the end the transport comes from, and a buffer
// number that names no live profile ends the call.
TEST_F(OperatorEntries, ProfileEval) {
  std::vector<double> none;
  const int buffer = SpatialProfileInit(100, 0.0, 0, Vector(none), Vector(none));
  SpatialProfileValues v = SpatialProfileEval(buffer, 5.0, 6.0, -0.2, 1, 1);
  EXPECT_EQ(v.out0, 5.0);
  EXPECT_EQ(v.out1, 0.0);
  EXPECT_EQ(ValueAt(buffer, 0.2), 5.0);

  const std::string missing = "There is no moving profile with buffer number";
  EXPECT_EQ(ErrorOf([&] { SpatialProfileEval(buffer + 1, 0, 0, 0, 1, 0); }).rfind(missing, 0), 0u);
  EXPECT_EQ(ErrorOf([&] { SpatialProfileEval(-1, 0, 0, 0, 1, 0); }).rfind(missing, 0), 0u);
  DelayFreeAll();
  EXPECT_EQ(ErrorOf([&] { SpatialProfileEval(buffer, 0, 0, 0, 1, 1); }).rfind(missing, 0), 0u);
}

}  // namespace
