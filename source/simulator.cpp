#include "source/simulator.h"

namespace {
double* registeredDUSER = nullptr;
int* registeredIUSER = nullptr;
}  // namespace

void runtimeSetUserArrays(double* DUSER, int* IUSER) {
  registeredDUSER = DUSER;
  registeredIUSER = IUSER;
}
double* runtimeGetDUSER() { return registeredDUSER; }
int* runtimeGetIUSER() { return registeredIUSER; }
