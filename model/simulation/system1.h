// The mixed system around "simulation.nonlinear[1]": the f side of EchangeurAPlaques1D2,
// solved at the derivatives level of dsmodelOutputs inside the fix-point loop over
// discreteexpr_0., the frozen state of relation 17 "EchangeurAPlaques1D2.Qcf[1] > 0". The
// chain itself is the exchanger family (model/plant/exchangers.h).
#pragma once

#include "model/plant/exchangers.h"
#include "model/simulation/system_tank_outlet.h"

#define ZEN_EX "EchangeurAPlaques1D2"
inline constexpr FSideChain Echangeur2FSide = {
    771,  // muf[1]
    750,  // qmf[1]
    760,  // quf[1]
    704,  // dpf[1]
    791,  // Pmf[1]
    734,  // Pcf[2]
    846,  // prof[1].T
    21,   // Hmf[1]
    765,  // M
    691,  // modef
    738,  // Qcf[1]
    ZEN_EX ".Qcf[1]",
    127,  // PuitsP2.P0
    123,  // SourceP2.P0
    {17, RelationOperator::Greater, ZEN_EX ".Qcf[1] > 0", "(" ZEN_EX ".Qcf[1])-(0)"},
    0,
    "discreteexpr_0.",
    BlockOutputs,
    tank_outlet::TemporaryEnd,
    ZEN_EX ".M",
    {ZEN_EX ".Pcf[2] >= 0.0", ZEN_EX ".Pcf[3] >= 0.0", ZEN_EX ".Pcf[4] >= 0.0",
     ZEN_EX ".Pcf[5] >= 0.0"},
    {ZEN_FSIDE_CELL(ZEN_EX, 1, 1), ZEN_FSIDE_CELL(ZEN_EX, 2, 2), ZEN_FSIDE_CELL(ZEN_EX, 3, 3),
     ZEN_FSIDE_CELL(ZEN_EX, 4, 4), ZEN_FSIDE_CELL(ZEN_EX, 5, 5)},
};
#undef ZEN_EX
static_assert(IsValidFSideChain(Echangeur2FSide), "f side of EchangeurAPlaques1D2");

// Start values from the history entries 0 to 8.
inline constexpr NonlinearSystemTable<FSideUnknownCount> Simulation1System =
    FSideSystem(Echangeur2FSide, SystemSimulation1, "Tag: simulation.nonlinear[1]", 0);
static_assert(IsValidSystem(Simulation1System), "simulation.nonlinear[1]");

inline constexpr MixedSystemTable<1, FSideBlendCount> Simulation1Mixed =
    FSideMixedSystem(Echangeur2FSide, SystemSimulation1);
static_assert(IsValidMixedSystem(Simulation1Mixed, Simulation1System) &&
                  BlendSlotsDistinct(Simulation1Mixed),
              "the mixed system around simulation.nonlinear[1]");
