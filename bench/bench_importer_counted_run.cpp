// The whole co-simulation run of BM_UnitWholeRun (0 to 1000 s, 1 s steps, the heat step at
// 200 s) with the unit linked into the program instead of loaded, so that the work of one run
// can be counted: the model evaluations (calls of dsblock_model), the residual evaluations and
// Jacobians of simulation.nonlinear[3], its QR factorisations (n = 41) and the orthogonal
// factors formed from them, and the calls of the water-property and transport functions, each
// with the number of calls that repeat, within one model evaluation, an earlier call with
// bit-identical arguments. The calls are counted by
// the linker's --wrap of those functions (calls between object files only), so the unit's code
// is the one that BM_UnitWholeRun loads; the time of this run includes the counting.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "fmi/fmi_instance.h"
#include "importer/harness.h"
#include "importer/whole_run.h"
#include "media/fluid_record.h"
#include "model/data/model_guid.h"
#include "model/kit/model_data.h"

namespace if97 {
struct Frame;
}

namespace {

// One counted function: its calls, and those that repeat an earlier call of the same model
// evaluation with the same argument bits (the caller's frame, which only names it in
// messages, is not compared).
struct CallCount {
  long calls = 0;
  long repeats = 0;
  std::set<std::vector<uint64_t>> seen;  // of the running model evaluation
  void Note(std::initializer_list<double> args) {
    ++calls;
    std::vector<uint64_t> key;
    for (double a : args) {
      uint64_t bits;
      std::memcpy(&bits, &a, sizeof bits);
      key.push_back(bits);
    }
    if (!seen.insert(std::move(key)).second) ++repeats;
  }
};

enum Counted { WaterPh, WaterPhDer, ViscDT, ViscDTDer, CondDT, CondDTDer, CountedFunctions };
constexpr const char* kCountedNames[CountedFunctions] = {
    "Water_Ph", "Water_Ph_der", "visc_dT", "visc_dT_derf", "cond_dT", "cond_dT_derf"};
std::array<CallCount, CountedFunctions> counted;
long modelEvaluations = 0;
long factorisations41 = 0;
long formedQ41 = 0;

}  // namespace

// The wrapped functions, by their symbols.
extern "C" {
int __real__Z13dsblock_modelPiS_PdS0_S0_S0_S0_S_S_S0_S0_S0_S0_S0_S_PPcP17ModelInstanceDataS_i(
    int*, int*, double*, double*, double*, double*, double*, int*, int*, double*, double*, double*,
    double*, double*, int*, char**, ModelInstanceData*, int*, int);
int __wrap__Z13dsblock_modelPiS_PdS0_S0_S0_S0_S_S_S0_S0_S0_S0_S0_S_PPcP17ModelInstanceDataS_i(
    int* a, int* b, double* c, double* d, double* e, double* f, double* g, int* h, int* i,
    double* j, double* k, double* l, double* m, double* n, int* o, char** p, ModelInstanceData* q,
    int* r, int s) {
  ++modelEvaluations;
  for (CallCount& c : counted) c.seen.clear();
  return __real__Z13dsblock_modelPiS_PdS0_S0_S0_S0_S_S_S0_S0_S0_S0_S0_S_PPcP17ModelInstanceDataS_i(
      a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s);
}

void __real__Z13KavNLQrFactoriiPdibPiiS_S_S_PKPKcPKdi(int, int, double*, int, bool, int*, int,
                                                       double*, double*, double*,
                                                       const char* const*, const double*, int);
void __wrap__Z13KavNLQrFactoriiPdibPiiS_S_S_PKPKcPKdi(int m, int n, double* a, int lda, bool pivot,
                                                       int* ipvt, int lipvt, double* rdiag,
                                                       double* acnorm, double* wa,
                                                       const char* const* names, const double* x,
                                                       int flags) {
  if (n == 41) ++factorisations41;
  __real__Z13KavNLQrFactoriiPdibPiiS_S_S_PKPKcPKdi(m, n, a, lda, pivot, ipvt, lipvt, rdiag, acnorm,
                                                   wa, names, x, flags);
}

void __real__Z11KavNLQrFormiiPdiS_(int, int, double*, int, double*);
void __wrap__Z11KavNLQrFormiiPdiS_(int m, int n, double* q, int ldq, double* wa) {
  if (n == 41) ++formedQ41;
  __real__Z11KavNLQrFormiiPdiS_(m, n, q, ldq, wa);
}

FluidPropertiesPh
__real__ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ8Water_PhEddiPKN4if975FrameE(
    double, double, int, const if97::Frame*);
FluidPropertiesPh
__wrap__ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ8Water_PhEddiPKN4if975FrameE(
    double p, double h, int mode, const if97::Frame* caller) {
  counted[WaterPh].Note({p, h, static_cast<double>(mode)});
  return __real__ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ8Water_PhEddiPKN4if975FrameE(
      p, h, mode, caller);
}

FluidPropertiesPh
__real__ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ12Water_Ph_derEddiddPKN4if975FrameE(
    double, double, int, double, double, const if97::Frame*);
FluidPropertiesPh
__wrap__ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ12Water_Ph_derEddiddPKN4if975FrameE(
    double p, double h, int mode, double pDer, double hDer, const if97::Frame* caller) {
  counted[WaterPhDer].Note({p, h, static_cast<double>(mode), pDer, hDer});
  return __real__ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ12Water_Ph_derEddiddPKN4if975FrameE(
      p, h, mode, pDer, hDer, caller);
}

// The transport functions of (d, T) and their derivatives of (d, T, d_der, T_der).
#define ZEN_COUNTED_TRANSPORT(symbol, counter)                                        \
  double __real_##symbol(double, double, const if97::Frame*);                          \
  double __wrap_##symbol(double d, double T, const if97::Frame* caller) {              \
    counted[counter].Note({d, T});                                                     \
    return __real_##symbol(d, T, caller);                                              \
  }
#define ZEN_COUNTED_TRANSPORT_DER(symbol, counter)                                          \
  double __real_##symbol(double, double, double, double, const if97::Frame*);               \
  double __wrap_##symbol(double d, double T, double dDer, double TDer,                      \
                         const if97::Frame* caller) {                                       \
    counted[counter].Note({d, T, dDer, TDer});                                              \
    return __real_##symbol(d, T, dDer, TDer, caller);                                       \
  }
ZEN_COUNTED_TRANSPORT(
    _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport7visc_dTEddPKN4if975FrameE, ViscDT)
ZEN_COUNTED_TRANSPORT_DER(
    _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport12visc_dT_derfEddddPKN4if975FrameE,
    ViscDTDer)
ZEN_COUNTED_TRANSPORT(
    _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport18cond_industrial_dTEddPKN4if975FrameE,
    CondDT)
ZEN_COUNTED_TRANSPORT_DER(
    _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport23cond_industrial_dT_derfEddddPKN4if975FrameE,
    CondDTDer)
#undef ZEN_COUNTED_TRANSPORT
#undef ZEN_COUNTED_TRANSPORT_DER
}  // extern "C"

namespace {

void BM_UnitWholeRunCounted(benchmark::State& state) {
  importer::Functions fmi;
#define ZEN_LINKED_FMI_MEMBER(name) fmi.name = &::name;
  FMI2_FUNCTIONS(ZEN_LINKED_FMI_MEMBER)
#undef ZEN_LINKED_FMI_MEMBER
  importer::Importer importer;
  importer::WholeRunOptions options;
  options.record = false;
  options.importer = &importer;
  long evaluations = 0, residuals = 0, jacobians = 0, factorisations = 0, formed = 0;
  std::array<long, CountedFunctions> calls{}, repeats{};
  for (auto _ : state) {
    modelEvaluations = factorisations41 = formedQ41 = 0;
    for (CallCount& c : counted) c = CallCount{};
    fmi2Component c = fmi.fmi2Instantiate("bench", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "",
                                          importer.Callbacks(), fmi2False, fmi2False);
    importer::WholeRunRecord record;
    const bool ok = c != nullptr && importer::RunWhole(fmi, c, options, record);
    // The counters of the systems are the instance's, zeroed by the initial call of this run.
    if (c != nullptr) {
      const NonlinearWords& words = static_cast<FmuInstance*>(c)->owned.modelData->named.nonlinear;
      residuals = words.residualCounters[SystemSimulation3];
      jacobians = words.jacobianCounters[SystemSimulation3];
    }
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    if (!ok) {
      state.SkipWithError("the run failed");
      return;
    }
    evaluations = modelEvaluations;
    factorisations = factorisations41;
    formed = formedQ41;
    for (int k = 0; k < CountedFunctions; ++k) {
      calls[k] = counted[k].calls;
      repeats[k] = counted[k].repeats;
    }
  }
  state.counters["model_evaluations"] = static_cast<double>(evaluations);
  state.counters["sim3_residuals"] = static_cast<double>(residuals);
  state.counters["sim3_jacobians"] = static_cast<double>(jacobians);
  state.counters["sim3_qr"] = static_cast<double>(factorisations);
  state.counters["sim3_q"] = static_cast<double>(formed);
  for (int k = 0; k < CountedFunctions; ++k) {
    state.counters[kCountedNames[k]] = static_cast<double>(calls[k]);
    state.counters[std::string(kCountedNames[k]) + "_repeats"] = static_cast<double>(repeats[k]);
  }
}
BENCHMARK(BM_UnitWholeRunCounted)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
