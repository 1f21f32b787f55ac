// Names for the linker's --wrap of a model function: ZEN_REAL(f) is the wrapped original,
// ZEN_WRAP(f) the replacement a test defines, f the function's mangled name.
#pragma once

#define ZEN_CAT(a, b) a##b
#define ZEN_REAL(f) ZEN_CAT(__real_, f)
#define ZEN_WRAP(f) ZEN_CAT(__wrap_, f)

// IF97_wAJ::Water_Ph(double, double, int, const if97::Frame*).
#define ZEN_WATER_PH \
  _ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ8Water_PhEddiPKN4if975FrameE

// Links 4 and 5 of the initial Jacobian chain, int(CHAIN_LINK_PARAMS): a test that wraps one
// ends the chain there, or watches what the link before hands on.
#define ZEN_INITIAL_CHAIN_LINK4 \
  _Z27dsmodelInitialJacobianPart4PiS_PdS0_S0_S0_S0_S_S_S0_S0_S0_S0_S0_S_PPcP17ModelInstanceDataS_S0_i
#define ZEN_INITIAL_CHAIN_LINK5 \
  _Z27dsmodelInitialJacobianPart5PiS_PdS0_S0_S0_S0_S_S_S0_S0_S0_S0_S0_S_PPcP17ModelInstanceDataS_S0_i
