// The real unit's derivative call at its initial point through the importer: statuses, finite
// values and a clean log, also after the importer moves two states, and the measure of how
// fast the states move there.
#include <cmath>
#include <cstdio>

#include "importer/plant_session.h"

namespace {

using PlantInitialPoint = plant::Session;

// Guards the first continuous-time calls after the event iteration: derivatives and event
// indicators come back fmi2OK and finite, and no solver had to repair or give up.
TEST_F(PlantInitialPoint, DerivativesAndIndicatorsAreFiniteAndTheLogClean) {
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  log.ClearLog();
  const std::vector<double> F = Derivatives();
  const std::vector<double> Z = EventIndicators();
  for (int i = 0; i < plant::States; ++i) EXPECT_TRUE(std::isfinite(F[i])) << "F[" << i << "]";
  for (int i = 0; i < plant::Indicators; ++i)
    EXPECT_TRUE(std::isfinite(Z[i])) << "Z[" << i << "]";
  ExpectCleanLog();
}

// Guards the solves started from the history when the importer moves the tank level and the
// enthalpy of VolumeD2: the call succeeds with finite values and a clean log.
TEST_F(PlantInitialPoint, SmallChangeOfTwoStates) {
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  std::vector<double> x = States();
  x[45] += 1e-3;
  x[3] += 10.0;
  log.ClearLog();
  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x.data(), x.size()), fmi2OK) << log.LogText();
  const std::vector<double> F = Derivatives();
  for (int i = 0; i < plant::States; ++i) EXPECT_TRUE(std::isfinite(F[i])) << "F[" << i << "]";
  ExpectCleanLog();
}

// Not a check: prints the largest |F[i]| / max(|X[i]|, 1) over the states of these blocks at
// the initial point, the measure by which the unstated parameters are calibrated.
TEST_F(PlantInitialPoint, CalibrationMeasure) {
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  const std::vector<double> x = States();
  const std::vector<double> F = Derivatives();
  const int watched[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 42, 45, 46};
  int worst = watched[0];
  double largest = -1;
  for (int i : watched) {
    const double r = std::fabs(F[i]) / std::fmax(std::fabs(x[i]), 1.0);
    std::printf("calibration: F[%d] = %.9g, X[%d] = %.9g, ratio %.9g\n", i, F[i], i, x[i], r);
    if (r > largest) largest = r, worst = i;
  }
  std::printf("calibration measure: %.9g at F[%d]\n", largest, worst);
  EXPECT_TRUE(std::isfinite(largest));
}

}  // namespace
