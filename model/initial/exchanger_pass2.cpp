// Pass 2 of the plate heat exchangers (model/initial/exchanger_pass2.h): the two programs.
#include "model/initial/exchanger_pass2.h"

#include <iterator>

namespace {

constexpr Pass1Step Step(Pass1Op op, Pass1Side side, int cell) {
  return {op, side, cell - 1, -1, -1, -1, -1};
}
constexpr Pass1Step Hot(Pass1Op op, int cell) { return Step(op, Pass1Side::Hot, cell); }
constexpr Pass1Step Cold(Pass1Op op, int cell) { return Step(op, Pass1Side::Cold, cell); }
// W[target] := -2.0 (half - X[mean]), the half from a helper or, without one, 0.5 W[source].
constexpr Pass1Step Boundary(int target, int helper, int source, int mean) {
  return {Pass1Op::BoundaryEnthalpy, Pass1Side::Hot, -1, target, helper, source, mean};
}
constexpr Pass1Step kPause = {Pass1Op::Pause, Pass1Side::Hot, -1, -1, -1, -1, -1};

// HelperVar: 0.5 Hcc[5] of EchangeurAPlaques1D2, kept by pass 1.
constexpr int kHalfHcc5 = 274;
// W: VolumeD2.P, and the pressure difference from it to EchangeurAPlaques1D2's hot inlet.
constexpr int kVolumeD2P = 149;
constexpr int kVolumeD2ToHotInlet = 1257;

constexpr Pass1Step kExchanger2Pass2[] = {
    Hot(Pass1Op::Viscosity, 1),
    Boundary(732, kHalfHcc5, -1, 19),  // Hcc[4] from Hmc[4]
    Boundary(731, -1, 732, 18),        // Hcc[3] from Hmc[3]
    Boundary(730, -1, 731, 17),        // Hcc[2] from Hmc[2]
    Boundary(175, -1, 730, 16),        // VolumeD2.Cs3.h = Hcc[1] from Hmc[1]
    {Pass1Op::InletDifference, Pass1Side::Hot, 0, kVolumeD2ToHotInlet, -1, kVolumeD2P, -1},
    Hot(Pass1Op::Ratio, 1),
    Hot(Pass1Op::Flag, 1),
    Hot(Pass1Op::Loss, 1),
    Hot(Pass1Op::CopyCp, 1),
    Hot(Pass1Op::HeatTransfer, 1),
    Hot(Pass1Op::WallProduct, 1),
    Hot(Pass1Op::WallRest, 1),
    Boundary(740, -1, 741, 22),  // Hcf[2] from Hmf[2]
    Boundary(739, -1, 740, 21),  // Hcf[1] from Hmf[1]
    Cold(Pass1Op::Publish, 5),
    Cold(Pass1Op::Publish, 4),
    Cold(Pass1Op::Publish, 3),
    Hot(Pass1Op::Publish, 2),
    Hot(Pass1Op::Publish, 3),
    Hot(Pass1Op::Publish, 4),
    Hot(Pass1Op::Publish, 5),
    kPause,  // the valves, losses, pumps and sensor of pass 2
    Hot(Pass1Op::Publish, 1),
    Cold(Pass1Op::Publish, 2),
    Cold(Pass1Op::Publish, 1),
};

constexpr Pass1Step kExchanger1Pass2[] = {
    Hot(Pass1Op::Publish, 1),  Hot(Pass1Op::Publish, 2),  Hot(Pass1Op::Publish, 3),
    Hot(Pass1Op::Publish, 4),  Cold(Pass1Op::Publish, 1), Cold(Pass1Op::Publish, 2),
    Cold(Pass1Op::Publish, 3), Cold(Pass1Op::Publish, 4), Cold(Pass1Op::Publish, 5),
    Hot(Pass1Op::Publish, 5),
};

// Every cell record of the exchanger published once.
template <size_t N>
constexpr bool PublishesEveryRecordOnce(const Pass1Step (&program)[N]) {
  int seen[Pass1SideCount][Pass1CellCount] = {};
  for (const Pass1Step& s : program) {
    if (s.op != Pass1Op::Publish) continue;
    if (s.cell < 0 || s.cell >= Pass1CellCount) return false;
    ++seen[static_cast<int>(s.side)][s.cell];
  }
  for (const auto& side : seen)
    for (int n : side)
      if (n != 1) return false;
  return true;
}
static_assert(PublishesEveryRecordOnce(kExchanger2Pass2) &&
                  PublishesEveryRecordOnce(kExchanger1Pass2),
              "publications");

}  // namespace

const ExchangerPass2Program kExchangerPass2[ExchangerPass1Count] = {
    {kExchanger2Pass2, static_cast<int>(std::size(kExchanger2Pass2))},
    {kExchanger1Pass2, static_cast<int>(std::size(kExchanger1Pass2))},
};

void ExchangerPass2(ExchangerPass1Id exchanger, int stretch, ModelInstanceData* data,
                    const double* X, double* W, const double* DP, double* Z, const int* IUSER) {
  const ExchangerPass2Program& p = kExchangerPass2[exchanger];
  ExchangerProgramStretch(kExchangerPass1[exchanger], p.steps, p.length, stretch, data, X, W,
                          DP, Z, IUSER);
}
