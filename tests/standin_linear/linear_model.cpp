// A linear stand-in model behind the generated model interface: x' = A·x + B·u, y = C·x with
// three states, one input and one output, two Jacobian column groups ({1, 3} and {2}), and
// runtime messages a test can ask for. It drives the tests of the Jacobians, the input and
// output derivatives and the message sink.
//
// Parameters (DP): 0-8 A (row-major), 9-11 B, 12-14 C, 15 message mode (0 none; 1 a text with
// '#'; 2 a text of 5000 characters; 3 a deferred text of 254 characters; 4 a deferred text of
// 1 character; 5 a deferred text holding '%' conversions; 6 a warning; 7 a deferred text of
// 254 characters followed by one of 1 character), 16 fixed step of inline integration (+inf,
// the default: the unit integrates with CVODE; any other value, 0, negative and NaN ones too:
// the model asks at its initial call to advance itself with this step; it then does one
// explicit Euler step at each event update), 17 a time event that every call reports as
// pending (0: none; the faulty model whose time event stays at a time already reached).
//
// Built with LINEAR_STATELESS the same model has no states (y = 0) and names external
// libraries, for the paths of a model without states and of the library list. Built with
// LINEAR_FULL_STATE_ACCESS its instances have full state access; built with LINEAR_ANALYTIC it
// fills the analytic Jacobian matrices A, B, C and D handed over by the unit.
#include <cstring>
#include <limits>
#include <string>

#include "model/kit/model_interface.h"
#include "source/context.h"
#include "source/messages.h"

#include "tests/standin_common/small_record.h"

namespace {

#ifdef LINEAR_STATELESS
constexpr int nx = 0;
#else
constexpr int nx = 3;
#endif
constexpr int nu = 1, ny = 1, np = 18;
constexpr double A0[9] = {-1.0, 0.5, 0.0, 0.0, -2.0, 0.3, 0.2, 0.4, 0.0};
constexpr double B0[3] = {1.0, 0.0, 0.5};
constexpr double C0[3] = {1.0, 2.0, 3.0};

void Emit(int mode) {
  static const std::string longText(5000, 'L');
  static const std::string deferred254(254, 'D');
  switch (mode) {
    case 1: RuntimeMessage("value #1 of x"); break;
    case 2: RuntimeMessage(longText.c_str()); break;
    case 3: RuntimeMessageDeferred(deferred254.c_str()); break;
    case 4: RuntimeMessageDeferred("E"); break;
    case 5: RuntimeMessageDeferred("pending %s %d: "); break;
    case 6: LevelMessage(MessageWarning, "a warning of the model"); break;
    case 7:
      RuntimeMessageDeferred(deferred254.c_str());
      RuntimeMessageDeferred("E");
      break;
    default: break;
  }
}

}  // namespace

const char* const ModelGUID = "{0c9e3a51-7d2b-4e88-a1f6-2b5d8c4e7f90}";
#ifdef LINEAR_STATELESS
// External libraries of every form the unit accepts: relative to the unit (the unit itself), a
// "!!" prefix, a "!xxxxxxxx_xxxxxxxx!" prefix, and one that does not exist.
const char* const externalLibraries[] = {"./ZentriceStateless.so", "!!libm.so.6",
                                         "!0123abcd_4567ef89!libm.so.6",
                                         "./zentrice-no-such-library.so", nullptr};
#else
const char* const externalLibraries[] = {nullptr};
#endif
#ifdef LINEAR_FULL_STATE_ACCESS
const int fullStateAccessConstant = 1;
#else
const int fullStateAccessConstant = 0;
#endif
#ifdef LINEAR_ANALYTIC
const int analyticJacobianAvailable = 1;
#else
const int analyticJacobianAvailable = 0;
#endif
#ifdef LINEAR_STATELESS
const int32_t jacGroupTable[] = {0};
const int32_t jacRowTable[] = {0};
#else
const int32_t jacGroupTable[] = {2, 2, 1, 3, 1, 2};
const int32_t jacRowTable[] = {1, 3, 1, 2, 2, 2};
#endif

void ModelDimensions(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7, int* o8,
                     int* o9) {
  Put(o1, nx); Put(o2, 0); Put(o3, nu); Put(o4, ny); Put(o5, 0); Put(o6, np);
  Put(o7, 0); Put(o8, 0); Put(o9, 0);
}
void ModelDimensionsAll(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7,
                        int* o8, int* o9, int* o10, int* o11) {
  Put(o1, nx); Put(o2, 0); Put(o3, nu); Put(o4, ny); Put(o5, 0); Put(o6, np);
  Put(o7, 0); Put(o8, 0); Put(o9, 0); Put(o10, 0); Put(o11, 0);
}

void declare_(double* X, double* DP, double* U, char**, int* QiErr) {
  const double x0[3] = {1.0, -2.0, 0.5};
  for (int i = 0; i < nx; ++i) X[i] = x0[i];
  for (int i = 0; i < 9; ++i) DP[i] = A0[i];
  for (int i = 0; i < 3; ++i) DP[9 + i] = B0[i];
  for (int i = 0; i < 3; ++i) DP[12 + i] = C0[i];
  DP[15] = 0;
  DP[16] = std::numeric_limits<double>::infinity();
  DP[17] = 0;
  U[0] = 0;
  *QiErr = 0;
}

void dsblock_model(int* demand, int* callStatus, double*, double* X, double*, double* U,
                   double* DP, int*, int*, double* F, double* Y, double*, double*, double* DUSER,
                   int* IUSER, char**, ModelInstanceData* modelData, int* QiErr, int) {
  Emit(static_cast<int>(DP[15]));
  const double h = DP[16];
  const bool integratesItself = !(h > std::numeric_limits<double>::max());
  if (integratesItself && *demand == 0) {
    IUSER[IuserInlineIntegration] = 1;
    DUSER[DuserInlineFixedStep] = h;
  }
  if (DP[17] != 0) DUSER[DuserNextTimeEvent] = DP[17];
  if (integratesItself && *demand == 5)  // one explicit Euler step per event update
    for (int i = 0; i < nx; ++i) X[i] += h * F[i];
  for (int i = 0; i < nx; ++i) {
    double f = DP[9 + i] * U[0];
    for (int j = 0; j < nx; ++j) f += DP[i * 3 + j] * X[j];
    F[i] = f;
  }
  Y[0] = 0;
  for (int j = 0; j < nx; ++j) Y[0] += DP[12 + j] * X[j];
  double** m = Data(modelData)->jacobian;
  if (*demand == 2 && m[0] != nullptr) {  // the matrices, column-major
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < nx; ++j) m[0][j * nx + i] = DP[i * 3 + j];
      m[1][i] = DP[9 + i];
      m[2][i] = DP[12 + i];
    }
    m[3][0] = 0;
  }
  if (*demand >= 1 && *demand <= 4 && *callStatus < *demand) *callStatus = *demand;
  if (Data(modelData)->head.modelStatus != 0) *QiErr = Data(modelData)->head.modelStatus;
}
