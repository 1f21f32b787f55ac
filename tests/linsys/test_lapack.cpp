// The unit's own machine constants and illegal-argument report are the ones LAPACK and BLAS
// use: the archives' versions would give other constants, and theirs would end the process.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "linsys/capture.h"
#include "source/lapack.h"

namespace {

// Guards the constant table, lower-case letters and unknown letters; LAPACK's own table
// would answer 2^-53 for "E" and 1024 for "L".
TEST(MachineConstants, TableByFirstLetter) {
  const struct {
    const char* inquiry;
    double value;
  } cases[] = {
      {"B", 2.0},           {"e", std::ldexp(1.0, -52)}, {"Epsilon", std::ldexp(1.0, -52)},
      {"L", 308.0},         {"m", -307.0},               {"N", 53.0},
      {"O", DBL_MAX},       {"p", std::ldexp(1.0, -51)}, {"R", 1.0},
      {"Safe minimum", DBL_MIN}, {"u", DBL_MIN},         {"T", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dlamch_(c.inquiry, std::strlen(c.inquiry)), c.value) << c.inquiry;
  }
}

class IllegalArgument : public CaptureTest {};

// Guards that an illegal argument inside LAPACK and inside BLAS is reported through the
// runtime and returns to the caller instead of stopping the process.
TEST_F(IllegalArgument, ReportedAndReturned) {
  const int minusOne = -1, two = 2;
  double a[4] = {1, 0, 0, 1};
  int ipiv[2] = {};
  int info = 0;
  dgetrf_(&minusOne, &two, a, &two, ipiv, &info);
  EXPECT_EQ(info, -1);
  double x[2] = {1, 1}, y[2] = {0, 0};
  const double alpha = 1, beta = 0;
  const int inc = 1;
  dgemv_("X", &two, &two, &alpha, a, &two, x, &inc, &beta, y, &inc, 1);
  EXPECT_EQ(lines(),
            (std::vector<Line>{
                {Model, MessageError, "On entry to DGETRF parameter number 1 had an illegal value"},
                {Model, MessageError, "On entry to DGEMV parameter number 1 had an illegal value"},
            }));
}

}  // namespace
