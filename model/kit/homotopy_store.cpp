// The homotopy start-value store: the 109 unknowns of the four systems of the initial call,
// saved at the first call and, for the driver's global homotopy, at every accepted step,
// and restored after a failed one.
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"

namespace {

// The variable of each slot: a state or an auxiliary variable.
constexpr VariableRef S(int x) { return XRef(x); }
constexpr VariableRef A(int w) { return WRef(w); }

// Slot 0 the unknown of initialization.nonlinear[1], 1 to 101 those of [2], 102 to 106 those
// of [3], 107 and 108 those of the mixed system ".nonlinear[1]".
constexpr VariableRef kSlots[ModelHomotopySlotCount] = {
    A(2299), S(25),   A(743),  S(24),   A(774),  S(23),   A(773),  S(17),   S(18),   S(19),
    S(20),   A(1516), A(85),   A(261),  A(170),  A(438),  S(6),    S(7),    S(8),    S(9),
    S(12),   A(485),  S(13),   A(486),  S(14),   A(487),  S(15),   A(484),  S(11),   A(456),
    A(451),  S(10),   A(446),  A(2331), S(41),   A(1042), A(1163), S(2),    A(1150), A(993),
    A(1030), A(1080), S(0),    S(26),   A(1061), S(27),   A(1079), A(1218), S(31),   A(1205),
    A(1027), A(1002), S(33),   A(1060), A(1108), S(29),   A(1095), A(1024), A(60),   A(1041),
    A(979),  S(4),    A(232),  A(649),  A(439),  A(440),  A(441),  A(442),  A(231),  A(936),
    S(3),    S(5),    A(308),  A(17),   A(1484), A(98),   A(149),  A(166),  A(1312), A(57),
    A(182),  A(260),  A(729),  A(728),  A(727),  A(726),  S(16),   A(733),  A(725),  S(22),
    A(772),  A(771),  A(738),  S(21),   A(877),  A(867),  A(570),  A(580),  A(590),  A(560),
    A(857),  A(847),  A(129),  A(1455), A(1430), A(1373), S(38),   A(1357), A(1326),
};

static_assert(AllOf(kSlots, IsValid), "homotopy slot out of range");

}  // namespace

void dsmodelHomotopyStartValues(double* /*time*/, double* X, double* /*XD*/, double* /*U*/,
                                double* /*DP*/, int* /*IP*/, int* /*LP*/, double* /*F*/,
                                double* /*Y*/, double* W, double* /*Z*/, double* /*DUSER*/,
                                int* /*IUSER*/, char** /*strings*/,
                                ModelInstanceData* modelData, int mode) {
  ModelNamedAreas& a = modelData->named;
  const bool restore = mode == 0 && modelData->head.homotopyRestore != 0;
  for (int s = 0; s < ModelHomotopySlotCount; ++s) {
    double& v = kSlots[s].array == ModelArray::X ? X[kSlots[s].index] : W[kSlots[s].index];
    if (mode != 0)
      a.homotopyStartValues[s] = v;
    else if (restore)
      v = a.homotopyStepValues[s];
    else
      a.homotopyStepValues[s] = v;
  }
}
