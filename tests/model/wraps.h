// Names for the linker's --wrap of a model function: ZEN_REAL(f) is the wrapped original,
// ZEN_WRAP(f) the replacement a test defines, f the function's mangled name.
#pragma once

#define ZEN_CAT(a, b) a##b
#define ZEN_REAL(f) ZEN_CAT(__real_, f)
#define ZEN_WRAP(f) ZEN_CAT(__wrap_, f)

// IF97_wAJ::Water_Ph(double, double, int, const if97::Frame*).
#define ZEN_WATER_PH \
  _ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ8Water_PhEddiPKN4if975FrameE
