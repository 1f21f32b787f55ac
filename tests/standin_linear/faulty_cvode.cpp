// The CVODE calls of the test-only unit ZentriceLinearFaultyCvode, wrapped at link time: each
// fails inside CVODE itself, which reports the failure through its error handler, when the
// environment variable ZENTRICE_CVODE_FAULT names it ("tolerances": the tolerances are given
// with a negative relative tolerance; "restart": the restart is given no state vector).
// Otherwise the calls go through unchanged.
#include <cvode/cvode.h>

#include <cstdlib>
#include <cstring>

namespace {

bool FaultRequested(const char* name) {
  const char* fault = std::getenv("ZENTRICE_CVODE_FAULT");
  return fault != nullptr && std::strcmp(fault, name) == 0;
}

}  // namespace

extern "C" {

int __real_CVodeSVtolerances(void* cvodeMem, sunrealtype reltol, N_Vector abstol);
int __real_CVodeReInit(void* cvodeMem, sunrealtype t0, N_Vector y0);

int __wrap_CVodeSVtolerances(void* cvodeMem, sunrealtype reltol, N_Vector abstol) {
  return __real_CVodeSVtolerances(cvodeMem, FaultRequested("tolerances") ? -1.0 : reltol, abstol);
}

int __wrap_CVodeReInit(void* cvodeMem, sunrealtype t0, N_Vector y0) {
  return __real_CVodeReInit(cvodeMem, t0, FaultRequested("restart") ? nullptr : y0);
}

}  // extern "C"
