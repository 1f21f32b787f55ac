/*
 * Logs the calls of two transport derivatives and of pow that chain links make directly, and runs
 * the chain from a chosen link on sentinel-filled storage. The wrappers log through the record
 * namespace and pass each call on to the real function. Run clears the log first, so it holds what
 * was recorded since the latest Run began. The log and its depth counter are plain globals, so
 * wrapped calls must come from one thread.
 */
#include "initial_chain_links.h"

#include <algorithm>
#include <cstring>

#include "media/water_if97.h"
#include "source/context.h"
#include "wraps.h"

namespace record {

std::vector<Call> calls;
std::vector<Power> powers;
void Clear() {
  calls.clear();
  powers.clear();
}

namespace {
int depth = 0;  // inside a wrapped function: its own calls are not recorded
struct Inside {
  Inside() { ++depth; }
  ~Inside() { --depth; }
};
std::string StackText() {
  const FunctionStackEntry* e = RuntimeContextGet()->functionStack;
  return e != nullptr && e->name != nullptr ? e->name : "";
}
}  // namespace

// The wrapped call, recorded after it returns when it is not inside another wrapped call.
using Slope = double (*)(double, double, double, double, const if97::Frame*);
double Recorded(Slope real, bool viscosity, double d, double T, double dSeed, double TSeed,
                const if97::Frame* f) {
  // Taken before Inside raises the depth, and the stack text before the real function can change
  // the stack.
  const bool outer = depth == 0;
  const std::string text = outer ? StackText() : "";
  double v;
  {
    const Inside inside;
    v = real(d, T, dSeed, TSeed, f);
  }
  if (outer) calls.push_back({text, viscosity, d, T, dSeed, TSeed, v});
  return v;
}
bool Outside() { return depth == 0; }

}  // namespace record

// Transport::visc_dT_derf and Transport::cond_industrial_dT_derf.
#define ZEN_VISC_DERF \
  _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport12visc_dT_derfEddddPKN4if975FrameE
#define ZEN_COND_DERF \
  _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport23cond_industrial_dT_derfEddddPKN4if975FrameE

extern "C" {
double ZEN_REAL(ZEN_VISC_DERF)(double, double, double, double, const if97::Frame*);
double ZEN_REAL(ZEN_COND_DERF)(double, double, double, double, const if97::Frame*);
double __real_pow(double, double);

double ZEN_WRAP(ZEN_VISC_DERF)(double d, double T, double dSeed, double TSeed,
                               const if97::Frame* f) {
  return record::Recorded(ZEN_REAL(ZEN_VISC_DERF), true, d, T, dSeed, TSeed, f);
}
double ZEN_WRAP(ZEN_COND_DERF)(double d, double T, double dSeed, double TSeed,
                               const if97::Frame* f) {
  return record::Recorded(ZEN_REAL(ZEN_COND_DERF), false, d, T, dSeed, TSeed, f);
}
double __wrap_pow(double a, double b) {
  // A pow made within a wrapped derivative sees depth 1 and is passed on unrecorded.
  if (record::Outside()) record::powers.push_back({a, b});
  return __real_pow(a, b);
}
}

namespace modeltest {

namespace {
const double Sentinel = -7.125e299;
}

void InitialChainLinks::SetUp() {
  matrix.assign(InitialJacobianSize * InitialJacobianSize, Sentinel);
  ASSERT_TRUE(PrepareInitialJacobianIterate(call));
  ASSERT_TRUE(Run(dsmodelInitialJacobian)) << Last_();
  // Drops the messages of the preparing run, so that Last_ reports on the run under test.
  log.Clear();
}

bool InitialChainLinks::Run(ChainLink link) {
  // Both bounds are included.
  for (int k = first_; k <= last_; ++k) T(k) = Sentinel;
  std::fill(matrix.begin(), matrix.end(), Sentinel);
  record::Clear();
  // Stays -1 when a model error ends the block before the link returns.
  result = -1;
  return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = link(MODEL_BLOCK_ARGS, matrix.data(), InitialJacobianSize);
  });
}

bool InitialChainLinks::Unwritten(double v) { return std::memcmp(&v, &Sentinel, sizeof v) == 0; }

std::string InitialChainLinks::Last_() const {
  return log.Messages().empty() ? "" : log.Messages().back().text;
}

double& InitialChainLinks::T(int k) {
  // k counts from 1: T(1) is the slot InitialJacobianTempMID itself.
  return MIDAt(call.data.get(), InitialJacobianTempMID - 1 + k);
}

double& InitialChainLinks::H(int k) { return HelperVar(call.data.get())[k]; }

}  // namespace modeltest
