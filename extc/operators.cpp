/*
 * Carries out built-in operations of generated model code through the runtime's assertions, delay
 * buffers and instance data. A moving profile starts in SpatialProfileInit, whose returned buffer
 * number is the caller's handle to it; SpatialProfileEval takes that number, checks it, and then
 * stores and reads in one runtime call. The points of a profile live in the runtime, and nothing
 * here keeps state between calls.
 */
#include "extc/operators.h"

#include "source/context.h"
#include "source/instance_header.h"
#include "source/messages.h"
#include "source/simulator.h"
#include "source/strings.h"

namespace {

const char* const noProfileText =
    "There is no moving profile with buffer number %d: it was not created or the delay "
    "buffers have been freed since.\n";

// A second initial point this close behind a first point at exactly 0.0 gets no extra point.
constexpr double ExtraPointOffset = 1e-13;

// Stores (position, value) at the front end of the profile.
void StoreFront(int buffer, double position, double value) {
  // The call that stores also reads, so the outputs need somewhere to go; both are dropped.
  double out0 = 0.0;
  double out1 = 0.0;
  DelayStoreRead(value, value, position, 1, buffer, &out0, &out1, 1);
}

}  // namespace

extern "C" {

int IntegerToEnumeration(int toConvert, int maxEnumValue, const char* message) {
  RuntimeAssert(toConvert >= 1 && toConvert <= maxEnumValue,
                "toConvert >= 1 && toConvert <= maxEnumValue", message);
  return toConvert;
}

int SpatialProfileInit(int bufferSize, double x, int, RealArray initialPoints,
                       RealArray initialValues) {
  RuntimeAssert(initialPoints.ndims == 1, "initialPoints.ndims==1",
                "Initial Points should be a vector");
  RuntimeAssert(initialValues.ndims == 1, "initialValues.ndims==1",
                "Initial Values should be a vector");
  RuntimeAssert(initialPoints.dims[0] == initialValues.dims[0],
                "initialPoints.dims[0]==initialValues.dims[0]",
                "Initial Points and Values should have size");
  const int n = initialValues.dims[0];
  // Empty vectors have no last point to start from, so this must return before points[n - 1] is
  // read.
  if (n == 0) return DelayCreateProfile(bufferSize, x, 0.0);
  const double* points = initialPoints.data;
  const double* values = initialValues.data;
  // From the last point to the first, each entering at the front end.
  const int buffer = DelayCreateProfile(bufferSize, x + points[n - 1], values[n - 1]);
  for (int i = n - 2; i >= 0; --i) {
    const double p = x + points[i];
    // With x = 2, points 0, 0.5, 1 and values a, b, c, the profile is created at 3 with c, then
    // gets b at 2.5, a at 2 + 1e-13 and a at 2. A single point never enters the loop.
    if (i == 0 && points[0] == 0.0 && n > 1 && points[1] > ExtraPointOffset)
      StoreFront(buffer, p + ExtraPointOffset, values[0]);
    StoreFront(buffer, p, values[i]);
  }
  return buffer;
}

SpatialProfileValues SpatialProfileEval(int buffer, double in0, double in1, double x,
                                        int positiveVelocity, int store) {
  if (!DelayBufferExists(buffer)) ModelicaFormatError(noProfileText, buffer);
  SpatialProfileValues result{0.0, 0.0};
  DelayStoreRead(in0, in1, -x, positiveVelocity, buffer, &result.out0, &result.out1, store);
  return result;
}

int EventPhaseFlag() {
  const ModelInstanceHeader* current = RuntimeContextGet()->instanceData;
  return (current != nullptr ? current : RuntimeDefaultInstanceData())->eventActive;
}

void StateReferenceShift(int, double*, double*) {}

}  // extern "C"
