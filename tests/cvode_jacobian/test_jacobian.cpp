// CVODE's difference-quotient Jacobian on the linear stand-in model (x' = A·x + B·u, column
// groups {1, 3} and {2}): the grouped evaluation equals the column-by-column one where the row
// table names a column, is exactly 0 elsewhere, and both reproduce A. The unit's code is
// linked directly, so the callbacks can be called as CVODE calls them.
#include <gtest/gtest.h>

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <cstdlib>

#include "fmi/fmi_instance.h"
#include "fmi/integrator.h"
#include "model/kit/model_interface.h"

namespace {

void Logger(fmi2ComponentEnvironment, fmi2String, fmi2Status, fmi2String, fmi2String, ...) {}
void* Allocate(size_t n, size_t size) { return std::calloc(n, size); }

TEST(CvodeJacobian, GroupedEqualsColumnByColumn) {
  fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, nullptr};
  auto* instance = static_cast<FmuInstance*>(
      fmi2Instantiate("jac", fmi2CoSimulation, ModelGUID, "", &callbacks, fmi2False, fmi2False));
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(fmi2SetupExperiment(instance, fmi2True, 1e-6, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi2EnterInitializationMode(instance), fmi2OK);
  ASSERT_EQ(fmi2ExitInitializationMode(instance), fmi2OK);
  ASSERT_EQ(fmi2DoStep(instance, 0, 0.1, fmi2True), fmi2OK);  // error weights and a step size
  CoSimIntegrator* in = instance->owned.integrator;
  ASSERT_NE(in, nullptr);
  const int n = static_cast<int>(instance->vars.nx);
  ASSERT_EQ(n, 3);

  N_Vector y = N_VNew_Serial(n, in->context), fy = N_VNew_Serial(n, in->context);
  N_Vector t1 = N_VNew_Serial(n, in->context), t2 = N_VNew_Serial(n, in->context),
           t3 = N_VNew_Serial(n, in->context);
  for (int i = 0; i < n; ++i) NV_Ith_S(y, i) = instance->vars.X[i];
  NV_Ith_S(y, 1) = -NV_Ith_S(y, 1);  // a negative state is perturbed in the negative direction
  ASSERT_EQ(cvodeRhsFn(0.1, y, fy, instance), 0);
  SUNMatrix grouped = SUNDenseMatrix(n, n, in->context);
  SUNMatrix columns = SUNDenseMatrix(n, n, in->context);

  cvodeSetJacGroupCount(in, jacGroupTable[0]);
  ASSERT_EQ(cvodeJacFn(0.1, y, fy, grouped, instance, t1, t2, t3), 0);
  cvodeSetJacGroupCount(in, 0);
  ASSERT_EQ(cvodeJacFn(0.1, y, fy, columns, instance, t1, t2, t3), 0);
  cvodeSetJacGroupCount(in, jacGroupTable[0]);
  EXPECT_EQ(instance->work.IUSER[IuserPerturbed], 0) << "the perturbation flag is cleared afterwards";
  EXPECT_EQ(NV_Ith_S(y, 1), -instance->vars.X[1]) << "y holds its entry values again";

  // Which column each group names for each derivative (jacRowTable), group-major.
  for (int k = 0; k < n; ++k)
    for (int c = 0; c < n; ++c) {
      bool named = false;
      for (int g = 0; g < jacGroupTable[0]; ++g) named = named || jacRowTable[g * n + k] == c + 1;
      const double a = instance->vars.DP[k * 3 + c];
      if (named) {
        EXPECT_NEAR(SM_ELEMENT_D(grouped, k, c), SM_ELEMENT_D(columns, k, c), 1e-9) << k << "," << c;
        EXPECT_NEAR(SM_ELEMENT_D(grouped, k, c), a, 1e-6) << k << "," << c;
      } else {
        EXPECT_EQ(SM_ELEMENT_D(grouped, k, c), 0.0) << k << "," << c;
      }
      EXPECT_NEAR(SM_ELEMENT_D(columns, k, c), a, 1e-6) << k << "," << c;
    }

  SUNMatDestroy(grouped);
  SUNMatDestroy(columns);
  for (N_Vector v : {y, fy, t1, t2, t3}) N_VDestroy_Serial(v);
  fmi2Terminate(instance);
  fmi2FreeInstance(instance);
}

}  // namespace
