// The increments of the difference-quotient Jacobian on the probe model (x' = -x, two states
// in one column group, every perturbed state recorded, scripted failures): the increment rule
// with its sign and its minimum for a zero right-hand side, the sign-alternating retries of a
// column whose evaluation fails, the end after five failures, and the fall-back from a failed
// grouped evaluation; and the tolerances those increments are scaled by. The unit's code is
// linked directly, so the Jacobian function can be called as CVODE calls it.
#include <gtest/gtest.h>

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fmi/fmi_instance.h"
#include "fmi/integrator.h"
#include "model/kit/model_interface.h"
#include "tests/cvode_jacobian/probe_model.h"

namespace {

void Logger(fmi2ComponentEnvironment, fmi2String, fmi2Status, fmi2String, fmi2String, ...) {}
void* Allocate(size_t n, size_t size) { return std::calloc(n, size); }
const fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, nullptr};

constexpr double Uround = 2.220446049250313e-16;

class Increments : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = static_cast<FmuInstance*>(
        fmi2Instantiate("probe", fmi2CoSimulation, ModelGUID, "", &callbacks, fmi2False, fmi2False));
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(fmi2SetupExperiment(instance, fmi2True, 1e-6, 0, fmi2False, 0), fmi2OK);
    ASSERT_EQ(fmi2EnterInitializationMode(instance), fmi2OK);
    ASSERT_EQ(fmi2ExitInitializationMode(instance), fmi2OK);
    ASSERT_EQ(fmi2DoStep(instance, 0, 0.1, fmi2True), fmi2OK);  // error weights and a step size
    in = instance->owned.integrator;
    ASSERT_NE(in, nullptr);
    for (N_Vector* v : {&y, &fy, &ewt, &t1, &t2, &t3}) *v = N_VNew_Serial(2, in->context);
    J = SUNDenseMatrix(2, 2, in->context);
    cvodeSetJacGroupCount(in, jacGroupTable[0]);
  }
  void TearDown() override {
    for (N_Vector v : {y, fy, ewt, t1, t2, t3})
      if (v != nullptr) N_VDestroy_Serial(v);
    if (J != nullptr) SUNMatDestroy(J);
    probeFailures = 0;
    cvodeSetJacGroupCount(in, jacGroupTable[0]);
    fmi2Terminate(instance);
    fmi2FreeInstance(instance);
  }
  // Sets y, and fy to f(y) or to zero.
  void At(double y0, double y1, bool zeroRhs = false) {
    NV_Ith_S(y, 0) = y0;
    NV_Ith_S(y, 1) = y1;
    ASSERT_EQ(cvodeRhsFn(0.1, y, fy, instance), 0);
    if (zeroRhs) N_VConst(0.0, fy);
  }
  int Jacobian() {
    probeEvaluations.clear();
    return cvodeJacFn(0.1, y, fy, J, instance, t1, t2, t3);
  }
  // The increment CVODE's rule gives state j at the current y and fy.
  double Increment(int j) {
    EXPECT_EQ(CVodeGetErrWeights(in->cvodeMem, ewt), CV_SUCCESS);
    double h = 0;
    EXPECT_EQ(CVodeGetCurrentStep(in->cvodeMem, &h), CV_SUCCESS);
    const double fnorm = N_VWrmsNorm(fy, ewt);
    const double minInc = fnorm != 0 ? 1000 * std::fabs(h) * Uround * 2 * fnorm : 1.0;
    const double yj = NV_Ith_S(y, j);
    const double inc = std::fmax(std::sqrt(Uround) * std::fabs(yj), minInc / NV_Ith_S(ewt, j));
    return yj < 0 ? -inc : inc;
  }
  static double Perturbed(const ProbeEvaluation& e, int j) { return j == 0 ? e.x0 : e.x1; }
  void ExpectIdentityTimesMinusOne() {
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) EXPECT_NEAR(SM_ELEMENT_D(J, r, c), r == c ? -1.0 : 0.0, 1e-6);
  }

  FmuInstance* instance = nullptr;
  CoSimIntegrator* in = nullptr;
  N_Vector y = nullptr, fy = nullptr, ewt = nullptr, t1 = nullptr, t2 = nullptr, t3 = nullptr;
  SUNMatrix J = nullptr;
};

// Guards the increment rule in the grouped evaluation, which perturbs both states at once:
// max(srur·|y|, minInc/ewt) in the direction of the state's sign (a zero state upwards), with
// minInc 1.0 when the right-hand side is zero.
TEST_F(Increments, RuleSignAndMinimum) {
  struct Case {
    double y0, y1;
    bool zeroRhs;
  };
  for (const Case& k : {Case{1.0, -2.0, false}, Case{0.0, -2.0, false}, Case{1.0, -2.0, true}}) {
    SCOPED_TRACE(testing::Message() << k.y0 << ", " << k.y1 << (k.zeroRhs ? ", f = 0" : ""));
    At(k.y0, k.y1, k.zeroRhs);
    const double inc[2] = {Increment(0), Increment(1)};
    ASSERT_EQ(Jacobian(), 0);
    ASSERT_EQ(probeEvaluations.size(), 1u) << "one evaluation for the one group";
    for (int j = 0; j < 2; ++j) EXPECT_EQ(Perturbed(probeEvaluations[0], j), NV_Ith_S(y, j) + inc[j]);
    EXPECT_GT(inc[0], 0.0);
    EXPECT_LT(inc[1], 0.0);
    if (k.zeroRhs) {
      EXPECT_EQ(inc[0], 1.0 / NV_Ith_S(ewt, 0));
    }
  }
}

// Guards the retries of a column whose evaluation fails: the increments inc, -inc/5, inc/25,
// -inc/125 and inc/625 (each as actually applied), the column from the attempt that succeeds,
// and after five failures the end of the Jacobian with y as it was on entry.
TEST_F(Increments, RetriesOfAFailingColumn) {
  cvodeSetJacGroupCount(in, 0);
  for (int failures = 0; failures <= 5; ++failures) {
    SCOPED_TRACE(failures);
    At(1.0, -2.0);
    double inc = Increment(0);
    probeFailures = failures;
    const int result = Jacobian();
    EXPECT_EQ(result, failures < 5 ? 0 : 1);
    ASSERT_EQ(probeEvaluations.size(), failures < 5 ? failures + 2u : 5u);
    for (int a = 0; a < std::min(failures + 1, 5); ++a) {
      const double applied = (1.0 + inc) - 1.0;
      EXPECT_EQ(probeEvaluations[a].x0, 1.0 + inc) << "attempt " << a + 1;
      EXPECT_EQ(probeEvaluations[a].x1, -2.0);
      inc = applied / -5;
    }
    EXPECT_EQ(NV_Ith_S(y, 0), 1.0);
    EXPECT_EQ(NV_Ith_S(y, 1), -2.0);
    EXPECT_EQ(instance->work.IUSER[IuserPerturbed], 0);
    if (result == 0) ExpectIdentityTimesMinusOne();
  }
}

// Guards the fall-back: a failed grouped evaluation is followed by the column-by-column one,
// whose result stands.
TEST_F(Increments, FailedGroupFallsBackToColumns) {
  At(1.0, -2.0);
  const double inc[2] = {Increment(0), Increment(1)};
  probeFailures = 1;
  ASSERT_EQ(Jacobian(), 0);
  ASSERT_EQ(probeEvaluations.size(), 3u);
  EXPECT_EQ(probeEvaluations[0].x0, 1.0 + inc[0]);
  EXPECT_EQ(probeEvaluations[0].x1, -2.0 + inc[1]);
  EXPECT_EQ(probeEvaluations[1].x0, 1.0 + inc[0]);
  EXPECT_EQ(probeEvaluations[1].x1, -2.0);
  EXPECT_EQ(probeEvaluations[2].x0, 1.0);
  EXPECT_EQ(probeEvaluations[2].x1, -2.0 + inc[1]);
  ExpectIdentityTimesMinusOne();
}

}  // namespace

namespace {

// Guards the tolerances CVODE is set up with: the relative tolerance from fmi2SetupExperiment
// whether or not it was marked as defined, 1e-5 for zero or a negative one (which the set-up
// takes only while no tolerance is defined), and every absolute tolerance equal to it
// (nominals 1), as CVODE's error weights 1/(rtol·|y| + atol) show.
TEST(Tolerances, FromTheExperiment) {
  struct Case {
    fmi2Boolean defined;
    double tolerance, rtol;
  };
  for (const Case& k : {Case{fmi2True, 1e-6, 1e-6}, Case{fmi2False, 1e-7, 1e-7},
                        Case{fmi2False, 0, 1e-5}, Case{fmi2False, -1, 1e-5}}) {
    SCOPED_TRACE(k.tolerance);
    auto* instance = static_cast<FmuInstance*>(
        fmi2Instantiate("tol", fmi2CoSimulation, ModelGUID, "", &callbacks, fmi2False, fmi2False));
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(fmi2SetupExperiment(instance, k.defined, k.tolerance, 0, fmi2False, 0), fmi2OK);
    ASSERT_EQ(fmi2EnterInitializationMode(instance), fmi2OK);
    ASSERT_EQ(fmi2ExitInitializationMode(instance), fmi2OK);
    ASSERT_EQ(fmi2DoStep(instance, 0, 0.1, fmi2True), fmi2OK);
    CoSimIntegrator* in = instance->owned.integrator;
    N_Vector w = N_VNew_Serial(2, in->context);
    ASSERT_EQ(CVodeGetErrWeights(in->cvodeMem, w), CV_SUCCESS);
    // The weights belong to CVODE's own last step, a little beyond the states at the target.
    for (int j = 0; j < 2; ++j) {
      const double expected = 1 / (k.rtol * std::fabs(instance->vars.X[j]) + k.rtol);
      EXPECT_NEAR(NV_Ith_S(w, j), expected, 0.05 * expected) << j;
    }
    N_VDestroy_Serial(w);
    fmi2Terminate(instance);
    fmi2FreeInstance(instance);
  }
}

}  // namespace
