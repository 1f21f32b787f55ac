// The parameter values of the model, DP[0] to DP[1032], in index order. Stated: a value of the
// model's published data. Chosen: a value we supply where the data give none; it is a sensible
// value for its component (the same value as a sister component where there is one) and can be
// revised against the converged start point once the model's equations are complete.
#pragma once

#include "model/kit/model_data.h"

enum ParameterOrigin : unsigned char { Stated, Chosen };

struct ParameterValue {
  double value;
  ParameterOrigin origin;
  const char* name = "";  // the component's parameter name; empty where the model has none
};

inline constexpr ParameterValue ModelParameters[ModelParameterCount] = {
    {0.0, Stated},  // 0
    {1.0, Stated, "VolumeA1.V"},  // 1
    {100000.0, Chosen},  // 2 (start pressure/enthalpy of VolumeA1)
    {100000.0, Chosen},  // 3 (start pressure/enthalpy of VolumeA1)
    {1.0, Chosen, "VolumeA1.fluid"},  // 4 (water, the fluid of every component)
    {1.0, Stated, "PerteDP1.L"},  // 5
    {0.2, Stated, "PerteDP1.D"},  // 6
    {1.0, Stated},  // 7
    {0.005, Stated, "PerteDP1.lambda"},  // 8
    {0.0001, Chosen, "PerteDP1.rugosrel"},  // 9 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 10
    {0.0, Stated},  // 11
    {1.0, Stated, "PerteDP1.fluid"},  // 12
    {0.001, Stated, "PerteDP1.eps"},  // 13
    {0.0, Chosen},  // 14 (automatic region choice)
    {8005.42, Stated},  // 15
    {0.0, Chosen},  // 16 (not read by the equations)
    {1.0, Stated, "VanneUtil.fluid"},  // 17
    {1.0, Stated, "VanneUtil.eps"},  // 18
    {0.0, Chosen},  // 19 (as DP[141] of the sister component)
    {0.0, Chosen},  // 20 (not read by the equations)
    {1400.0, Stated, "Moteur2.Vrot"},  // 21
    {0.0, Chosen},  // 22 (not read by the equations)
    {380.0, Stated, "Moteur2.Ualim"},  // 23
    {10.0, Chosen, "Moteur2.D"},  // 24 (as Moteur1.D; fits the converged start point)
    {1.0, Chosen, "Moteur2.Lm"},  // 25 (as Moteur1.Lm)
    {1e-05, Chosen, "Moteur2.Rm"},  // 26 (as Moteur1.Rm; reproduces the converged motor current)
    {1.0, Chosen},  // 27 (as the torque constants of motors 1 and 3)
    {4.0, Chosen, "Moteur2.J"},  // 28 (as Moteur1.J)
    {300000.0, Chosen, "SourceP3.P0"},  // 29 (as SourceP1; solves the VanneTOR1 start point)
    {290.0, Chosen, "SourceP3.T0"},  // 30 (the common start temperature)
    {0.0, Chosen},  // 31 (not read by the equations)
    {0.0, Chosen, "SourceP3.mode"},  // 32 (automatic IF97 region choice, as DP[0])
    {1000.0, Chosen, "VanneTOR1.k"},  // 33 (pressure-loss coefficient of an open on/off valve)
    {0.0, Stated},  // 34
    {1.0, Chosen, "VanneTOR1.fluid"},  // 35 (water, the fluid of every component)
    {0.001, Chosen, "VanneTOR1.eps"},  // 36 (flow threshold as the pressure losses)
    {0.0, Chosen},  // 37 (not read by the equations)
    {1.0, Stated, "VolumeD2.V"},  // 38
    {100000.0, Chosen},  // 39 (start pressure/enthalpy of VolumeD2)
    {100000.0, Chosen},  // 40 (start pressure/enthalpy of VolumeD2)
    {1.0, Chosen, "VolumeD2.fluid"},  // 41 (water, the fluid of every component)
    {1.0, Stated, "VolumeC2.V"},  // 42
    {100000.0, Chosen},  // 43 (start pressure/enthalpy of VolumeC2)
    {100000.0, Chosen},  // 44 (start pressure/enthalpy of VolumeC2)
    {1.0, Chosen, "VolumeC2.fluid"},  // 45 (water, the fluid of every component)
    {8005.42, Stated},  // 46
    {0.0, Chosen},  // 47 (not read by the equations)
    {1.0, Stated, "VanneSerie1.fluid"},  // 48
    {1.0, Stated, "VanneSerie1.eps"},  // 49
    {0.0, Chosen},  // 50 (not read by the equations)
    {0.0, Chosen},  // 51 (not read by the equations)
    {8005.42, Stated},  // 52
    {0.0, Chosen},  // 53 (not read by the equations)
    {1.0, Stated, "VanneSerie2.fluid"},  // 54
    {1.0, Stated, "VanneSerie2.eps"},  // 55
    {0.0, Chosen},  // 56 (not read by the equations)
    {0.0, Chosen},  // 57 (not read by the equations)
    {8005.42, Stated},  // 58
    {0.0, Chosen},  // 59 (not read by the equations)
    {1.0, Stated, "VanneBypass.fluid"},  // 60
    {1.0, Stated, "VanneBypass.eps"},  // 61
    {0.0, Chosen},  // 62 (not read by the equations)
    {0.0, Chosen},  // 63 (not read by the equations)
    {0.0, Chosen},  // 64 (not read by the equations)
    {0.0, Chosen},  // 65 (not read by the equations)
    {800.0, Stated, "Flux1.A[1]"},  // 66
    {1000.0, Stated, "Flux1.k[1]"},  // 67
    {1.0, Stated, "VolumeD3.V"},  // 68
    {100000.0, Chosen},  // 69 (start pressure/enthalpy of VolumeD3)
    {100000.0, Chosen},  // 70 (start pressure/enthalpy of VolumeD3)
    {1.0, Chosen, "VolumeD3.fluid"},  // 71 (water, the fluid of every component)
    {500.0, Stated},  // 72
    {0.0, Chosen},  // 73 (not read by the equations)
    {1.0, Stated, "VanneFuite.fluid"},  // 74
    {1.0, Stated, "VanneFuite.eps"},  // 75
    {0.0, Chosen},  // 76 (not read by the equations)
    {0.0, Chosen},  // 77 (not read by the equations)
    {100000.0, Stated, "PuitsP3.P0"},  // 78
    {290.0, Chosen, "PuitsP3.T0"},  // 79 (sink temperature, used only for reverse flow)
    {0.0, Chosen},  // 80 (not read by the equations)
    {0.0, Chosen, "PuitsP3.mode"},  // 81 (automatic IF97 region choice, as DP[0])
    {0.0, Stated},  // 82
    {1.0, Stated, "PerteDP4.L"},  // 83
    {0.2, Stated, "PerteDP4.D"},  // 84
    {1.0, Stated},  // 85
    {0.005, Stated, "PerteDP4.lambda"},  // 86
    {0.0001, Chosen, "PerteDP4.rugosrel"},  // 87 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 88
    {0.0, Stated},  // 89
    {1.0, Stated, "PerteDP4.fluid"},  // 90
    {0.001, Stated, "PerteDP4.eps"},  // 91
    {0.0, Chosen},  // 92 (automatic region choice)
    {15.0, Chosen, "EchangeurAPlaques1D1.lambdam"},  // 93 (stainless steel plate, W/(m.K))
    {0.0, Chosen},  // 94 (not read by the equations)
    {0.0, Chosen},  // 95 (not read by the equations)
    {0.0, Chosen},  // 96 (not read by the equations)
    {0.0, Chosen},  // 97 (not read by the equations)
    {1.0, Chosen, "EchangeurAPlaques1D1.Vc"},  // 98 (side volume, m3, as the lumped volumes)
    {1.0, Chosen, "EchangeurAPlaques1D1.Vf"},  // 99 (side volume, m3, as the lumped volumes)
    {0.0006, Chosen, "EchangeurAPlaques1D1.emetal"},  // 100 (plate thickness, m)
    {2.0, Stated},  // 101
    {499.0, Stated},  // 102
    {1.12647, Stated, "EchangeurAPlaques1D1.c1"},  // 103
    {300000.0, Stated, "SourceP1.P0"},  // 104
    {285.0, Chosen, "SourceP1.T0"},  // 105 (gives the converged cold inlet enthalpy)
    {0.0, Chosen},  // 106 (not read by the equations)
    {0.0, Chosen, "SourceP1.mode"},  // 107 (automatic IF97 region choice, as DP[0])
    {100000.0, Stated, "PuitsP1.P0"},  // 108
    {290.0, Chosen, "PuitsP1.T0"},  // 109 (sink temperature, used only for reverse flow)
    {0.0, Chosen},  // 110 (not read by the equations)
    {0.0, Chosen, "PuitsP1.mode"},  // 111 (automatic IF97 region choice, as DP[0])
    {15.0, Chosen, "EchangeurAPlaques1D2.lambdam"},  // 112 (stainless steel plate, W/(m.K))
    {0.0, Chosen},  // 113 (not read by the equations)
    {0.0, Chosen},  // 114 (not read by the equations)
    {0.0, Chosen},  // 115 (not read by the equations)
    {0.0, Chosen},  // 116 (not read by the equations)
    {1.0, Chosen, "EchangeurAPlaques1D2.Vc"},  // 117 (side volume, m3, as the lumped volumes)
    {1.0, Chosen, "EchangeurAPlaques1D2.Vf"},  // 118 (side volume, m3, as the lumped volumes)
    {0.0006, Chosen, "EchangeurAPlaques1D2.emetal"},  // 119 (plate thickness, m)
    {2.0, Stated},  // 120
    {499.0, Stated},  // 121
    {1.12647, Stated, "EchangeurAPlaques1D2.c1"},  // 122
    {300000.0, Chosen, "SourceP2.P0"},  // 123 (as SourceP1.P0; exchanger 2 runs as exchanger 1)
    {285.0, Chosen, "SourceP2.T0"},  // 124 (gives the converged cold inlet enthalpy)
    {0.0, Chosen},  // 125 (not read by the equations)
    {0.0, Chosen, "SourceP2.mode"},  // 126 (automatic IF97 region choice, as DP[0])
    {100000.0, Chosen, "PuitsP2.P0"},  // 127 (as PuitsP1.P0; exchanger 2 runs as exchanger 1)
    {290.0, Chosen, "PuitsP2.T0"},  // 128 (sink temperature, used only for reverse flow)
    {0.0, Chosen},  // 129 (not read by the equations)
    {0.0, Chosen, "PuitsP2.mode"},  // 130 (automatic IF97 region choice, as DP[0])
    {0.0, Chosen},  // 131 (stop signal off)
    {1.0, Stated, "VolumeC1.V"},  // 132
    {100000.0, Chosen},  // 133 (start pressure/enthalpy of VolumeC1)
    {100000.0, Chosen},  // 134 (start pressure/enthalpy of VolumeC1)
    {1.0, Stated, "VolumeC1.fluid"},  // 135
    {1.0, Stated, "VolumeD1.V"},  // 136
    {100000.0, Chosen},  // 137 (start pressure/enthalpy of VolumeD1)
    {100000.0, Chosen},  // 138 (start pressure/enthalpy of VolumeD1)
    {1.0, Chosen, "VolumeD1.fluid"},  // 139 (water, the fluid of every component)
    {10.0, Chosen, "ClapetDP0_1.dPOuvert"},  // 140 (opening pressure difference of a check valve, Pa)
    {0.0, Stated},  // 141
    {0.0, Chosen},  // 142 (not read by the equations)
    {1400.0, Stated, "Moteur1.Vrot"},  // 143
    {0.0, Chosen},  // 144 (not read by the equations)
    {380.0, Stated, "Moteur1.Ualim"},  // 145
    {10.0, Stated, "Moteur1.D"},  // 146
    {1.0, Stated, "Moteur1.Lm"},  // 147
    {1e-05, Stated, "Moteur1.Rm"},  // 148
    {1.0, Stated},  // 149
    {4.0, Stated, "Moteur1.J"},  // 150
    {10.0, Chosen, "ClapetDP0_2.dPOuvert"},  // 151 (opening pressure difference of a check valve, Pa)
    {0.0, Stated},  // 152
    {0.0, Chosen},  // 153 (not read by the equations)
    {1400.0, Stated, "Moteur3.Vrot"},  // 154
    {0.0, Chosen},  // 155 (not read by the equations)
    {380.0, Stated, "Moteur3.Ualim"},  // 156
    {10.0, Chosen, "Moteur3.D"},  // 157 (as Moteur1.D)
    {1.0, Chosen, "Moteur3.Lm"},  // 158 (as Moteur1.Lm)
    {1e-05, Chosen, "Moteur3.Rm"},  // 159 (as Moteur1.Rm)
    {1.0, Stated},  // 160
    {4.0, Chosen, "Moteur3.J"},  // 161 (as Moteur1.J)
    {10.0, Chosen, "ClapetDP0_3.dPOuvert"},  // 162 (opening pressure difference of a check valve, Pa)
    {0.0, Stated},  // 163
    {0.0, Chosen},  // 164 (not read by the equations)
    {0.0, Chosen},  // 165 (not read by the equations)
    {1400.0, Stated},  // 166
    {10.0, Stated, "PompeCentrifugeDyn1.J"},  // 167
    {1.0, Chosen, "PompeCentrifugeDyn1.V"},  // 168 (pump casing volume, m3, as the lumped volumes)
    {1.0, Stated, "PompeCentrifugeDyn1.fluid"},  // 169
    {0.0, Chosen},  // 170 (not read by the equations)
    {0.0, Chosen},  // 171 (not read by the equations)
    {0.0, Chosen},  // 172 (not read by the equations)
    {0.0, Chosen},  // 173 (not read by the equations)
    {0.0, Chosen},  // 174 (not read by the equations)
    {0.0, Chosen},  // 175 (not read by the equations)
    {0.0, Chosen},  // 176 (not read by the equations)
    {0.0, Chosen},  // 177 (not read by the equations)
    {0.0, Chosen},  // 178 (not read by the equations)
    {0.0, Chosen},  // 179 (not read by the equations)
    {0.0, Chosen},  // 180 (not read by the equations)
    {0.0, Chosen},  // 181 (not read by the equations)
    {0.0, Chosen},  // 182 (not read by the equations)
    {0.0, Chosen},  // 183 (not read by the equations)
    {0.0, Chosen},  // 184 (not read by the equations)
    {0.0, Chosen},  // 185 (not read by the equations)
    {0.0, Chosen},  // 186 (not read by the equations)
    {0.0, Chosen},  // 187 (not read by the equations)
    {0.0, Chosen},  // 188 (not read by the equations)
    {0.0, Chosen},  // 189 (not read by the equations)
    {0.0, Chosen},  // 190 (not read by the equations)
    {0.0, Chosen},  // 191 (not read by the equations)
    {0.0, Chosen},  // 192 (not read by the equations)
    {0.0, Chosen},  // 193 (not read by the equations)
    {0.0, Chosen},  // 194 (not read by the equations)
    {0.0, Chosen},  // 195 (not read by the equations)
    {0.0, Chosen},  // 196 (not read by the equations)
    {0.0, Chosen},  // 197 (not read by the equations)
    {0.0, Chosen},  // 198 (not read by the equations)
    {0.0, Chosen},  // 199 (not read by the equations)
    {0.0, Chosen},  // 200 (not read by the equations)
    {0.0, Chosen},  // 201 (not read by the equations)
    {0.0, Chosen},  // 202 (not read by the equations)
    {0.0, Chosen},  // 203 (not read by the equations)
    {0.0, Chosen},  // 204 (not read by the equations)
    {0.0, Chosen},  // 205 (not read by the equations)
    {0.0, Chosen},  // 206 (not read by the equations)
    {0.0, Chosen},  // 207 (not read by the equations)
    {0.0, Chosen},  // 208 (not read by the equations)
    {0.0, Chosen},  // 209 (not read by the equations)
    {0.0, Chosen},  // 210 (not read by the equations)
    {0.0, Chosen},  // 211 (not read by the equations)
    {0.0, Chosen},  // 212 (not read by the equations)
    {0.0, Chosen},  // 213 (not read by the equations)
    {0.0, Chosen},  // 214 (not read by the equations)
    {0.0, Chosen},  // 215 (not read by the equations)
    {0.0, Chosen},  // 216 (not read by the equations)
    {0.0, Chosen},  // 217 (not read by the equations)
    {0.0, Chosen},  // 218 (not read by the equations)
    {0.0, Chosen},  // 219 (not read by the equations)
    {0.0, Chosen},  // 220 (not read by the equations)
    {0.0, Chosen},  // 221 (not read by the equations)
    {0.0, Chosen},  // 222 (not read by the equations)
    {0.0, Chosen},  // 223 (not read by the equations)
    {0.0, Chosen},  // 224 (not read by the equations)
    {0.0, Chosen},  // 225 (not read by the equations)
    {0.0, Chosen},  // 226 (not read by the equations)
    {0.0, Chosen},  // 227 (not read by the equations)
    {0.0, Chosen},  // 228 (not read by the equations)
    {0.0, Chosen},  // 229 (not read by the equations)
    {0.0, Chosen},  // 230 (not read by the equations)
    {0.0, Chosen},  // 231 (not read by the equations)
    {0.0, Chosen},  // 232 (not read by the equations)
    {0.0, Chosen},  // 233 (not read by the equations)
    {0.0, Chosen},  // 234 (not read by the equations)
    {0.0, Chosen},  // 235 (not read by the equations)
    {0.0, Chosen},  // 236 (not read by the equations)
    {0.0, Chosen},  // 237 (not read by the equations)
    {0.0, Chosen},  // 238 (not read by the equations)
    {0.0, Chosen},  // 239 (not read by the equations)
    {0.0, Chosen},  // 240 (not read by the equations)
    {0.0, Chosen},  // 241 (not read by the equations)
    {0.0, Chosen},  // 242 (not read by the equations)
    {0.0, Chosen},  // 243 (not read by the equations)
    {0.0, Chosen},  // 244 (not read by the equations)
    {0.0, Chosen},  // 245 (not read by the equations)
    {0.0, Chosen},  // 246 (not read by the equations)
    {0.0, Chosen},  // 247 (not read by the equations)
    {0.0, Chosen},  // 248 (not read by the equations)
    {0.0, Chosen},  // 249 (not read by the equations)
    {0.0, Chosen},  // 250 (not read by the equations)
    {0.0, Chosen},  // 251 (not read by the equations)
    {0.0, Chosen},  // 252 (not read by the equations)
    {0.0, Chosen},  // 253 (not read by the equations)
    {0.0, Chosen},  // 254 (not read by the equations)
    {0.0, Chosen},  // 255 (not read by the equations)
    {0.0, Chosen},  // 256 (not read by the equations)
    {0.0, Chosen},  // 257 (not read by the equations)
    {0.0, Chosen},  // 258 (not read by the equations)
    {0.0, Chosen},  // 259 (not read by the equations)
    {0.0, Chosen},  // 260 (not read by the equations)
    {0.0, Chosen},  // 261 (not read by the equations)
    {0.0, Chosen},  // 262 (not read by the equations)
    {0.0, Chosen},  // 263 (not read by the equations)
    {0.0, Chosen},  // 264 (not read by the equations)
    {0.0, Chosen},  // 265 (not read by the equations)
    {0.0, Chosen},  // 266 (not read by the equations)
    {0.0, Chosen},  // 267 (not read by the equations)
    {0.0, Chosen},  // 268 (not read by the equations)
    {0.0, Chosen},  // 269 (not read by the equations)
    {0.0, Chosen},  // 270 (not read by the equations)
    {0.0, Chosen},  // 271 (not read by the equations)
    {0.0, Chosen},  // 272 (not read by the equations)
    {0.0, Chosen},  // 273 (not read by the equations)
    {0.0, Chosen},  // 274 (not read by the equations)
    {0.0, Chosen},  // 275 (not read by the equations)
    {0.0, Chosen},  // 276 (not read by the equations)
    {0.0, Chosen},  // 277 (not read by the equations)
    {0.0, Chosen},  // 278 (not read by the equations)
    {0.0, Chosen},  // 279 (not read by the equations)
    {0.0, Chosen},  // 280 (not read by the equations)
    {0.0, Chosen},  // 281 (not read by the equations)
    {0.0, Chosen},  // 282 (not read by the equations)
    {0.0, Chosen},  // 283 (not read by the equations)
    {0.0, Chosen},  // 284 (not read by the equations)
    {0.0, Chosen},  // 285 (not read by the equations)
    {0.0, Chosen},  // 286 (not read by the equations)
    {0.0, Chosen},  // 287 (not read by the equations)
    {0.0, Chosen},  // 288 (not read by the equations)
    {0.0, Chosen},  // 289 (not read by the equations)
    {0.0, Chosen},  // 290 (not read by the equations)
    {0.0, Chosen},  // 291 (not read by the equations)
    {0.0, Chosen},  // 292 (not read by the equations)
    {0.0, Chosen},  // 293 (not read by the equations)
    {0.0, Chosen},  // 294 (not read by the equations)
    {0.0, Chosen},  // 295 (not read by the equations)
    {0.0, Chosen},  // 296 (not read by the equations)
    {0.0, Chosen},  // 297 (not read by the equations)
    {0.0, Chosen},  // 298 (not read by the equations)
    {0.0, Chosen},  // 299 (not read by the equations)
    {0.0, Chosen},  // 300 (not read by the equations)
    {0.0, Chosen},  // 301 (not read by the equations)
    {0.0, Chosen},  // 302 (not read by the equations)
    {0.0, Chosen},  // 303 (not read by the equations)
    {0.0, Chosen},  // 304 (not read by the equations)
    {0.0, Chosen},  // 305 (not read by the equations)
    {0.0, Chosen},  // 306 (not read by the equations)
    {0.0, Chosen},  // 307 (not read by the equations)
    {0.0, Chosen},  // 308 (not read by the equations)
    {0.0, Chosen},  // 309 (not read by the equations)
    {0.0, Chosen},  // 310 (not read by the equations)
    {0.0, Chosen},  // 311 (not read by the equations)
    {0.0, Chosen},  // 312 (not read by the equations)
    {0.0, Chosen},  // 313 (not read by the equations)
    {0.0, Chosen},  // 314 (not read by the equations)
    {0.0, Chosen},  // 315 (not read by the equations)
    {0.0, Chosen},  // 316 (not read by the equations)
    {0.0, Chosen},  // 317 (not read by the equations)
    {0.0, Chosen},  // 318 (not read by the equations)
    {0.0, Chosen},  // 319 (not read by the equations)
    {0.0, Chosen},  // 320 (not read by the equations)
    {0.0, Chosen},  // 321 (not read by the equations)
    {0.0, Chosen},  // 322 (not read by the equations)
    {0.0, Chosen},  // 323 (not read by the equations)
    {0.0, Chosen},  // 324 (not read by the equations)
    {0.0, Chosen},  // 325 (not read by the equations)
    {0.0, Chosen},  // 326 (not read by the equations)
    {0.0, Chosen},  // 327 (not read by the equations)
    {0.0, Chosen},  // 328 (not read by the equations)
    {0.0, Chosen},  // 329 (not read by the equations)
    {0.0, Chosen},  // 330 (not read by the equations)
    {0.0, Chosen},  // 331 (not read by the equations)
    {0.0, Chosen},  // 332 (not read by the equations)
    {0.0, Chosen},  // 333 (not read by the equations)
    {0.0, Chosen},  // 334 (not read by the equations)
    {0.0, Chosen},  // 335 (not read by the equations)
    {0.0, Chosen},  // 336 (not read by the equations)
    {0.0, Chosen},  // 337 (not read by the equations)
    {0.0, Chosen},  // 338 (not read by the equations)
    {0.0, Chosen},  // 339 (not read by the equations)
    {0.0, Chosen},  // 340 (not read by the equations)
    {0.0, Chosen},  // 341 (not read by the equations)
    {0.0, Chosen},  // 342 (not read by the equations)
    {0.0, Chosen},  // 343 (not read by the equations)
    {0.0, Chosen},  // 344 (not read by the equations)
    {0.0, Chosen},  // 345 (not read by the equations)
    {0.0, Chosen},  // 346 (not read by the equations)
    {0.0, Chosen},  // 347 (not read by the equations)
    {0.0, Chosen},  // 348 (not read by the equations)
    {0.0, Chosen},  // 349 (not read by the equations)
    {0.0, Chosen},  // 350 (not read by the equations)
    {0.0, Chosen},  // 351 (not read by the equations)
    {-88.67, Stated, "PompeCentrifugeDyn1.hn_coef[1]"},  // 352
    {43.15, Stated, "PompeCentrifugeDyn1.hn_coef[2]"},  // 353
    {-3.7751, Stated, "PompeCentrifugeDyn1.rh_coef[1]"},  // 354
    {3.61, Stated, "PompeCentrifugeDyn1.rh_coef[2]"},  // 355
    {0.0001, Stated, "PompeCentrifugeDyn1.w_a_min"},  // 356
    {0.0001, Stated},  // 357
    {0.0, Chosen},  // 358 (as DP[163] of the sister component)
    {0.0, Chosen},  // 359 (not read by the equations)
    {0.0, Chosen},  // 360 (not read by the equations)
    {1400.0, Stated},  // 361
    {10.0, Stated, "PompeCentrifugeDyn2.J"},  // 362
    {1.0, Chosen, "PompeCentrifugeDyn2.V"},  // 363 (pump casing volume, m3, as the lumped volumes)
    {1.0, Stated, "PompeCentrifugeDyn2.fluid"},  // 364
    {0.0, Chosen},  // 365 (not read by the equations)
    {0.0, Chosen},  // 366 (not read by the equations)
    {0.0, Chosen},  // 367 (not read by the equations)
    {0.0, Chosen},  // 368 (not read by the equations)
    {0.0, Chosen},  // 369 (not read by the equations)
    {0.0, Chosen},  // 370 (not read by the equations)
    {0.0, Chosen},  // 371 (not read by the equations)
    {0.0, Chosen},  // 372 (not read by the equations)
    {0.0, Chosen},  // 373 (not read by the equations)
    {0.0, Chosen},  // 374 (not read by the equations)
    {0.0, Chosen},  // 375 (not read by the equations)
    {0.0, Chosen},  // 376 (not read by the equations)
    {0.0, Chosen},  // 377 (not read by the equations)
    {0.0, Chosen},  // 378 (not read by the equations)
    {0.0, Chosen},  // 379 (not read by the equations)
    {0.0, Chosen},  // 380 (not read by the equations)
    {0.0, Chosen},  // 381 (not read by the equations)
    {0.0, Chosen},  // 382 (not read by the equations)
    {0.0, Chosen},  // 383 (not read by the equations)
    {0.0, Chosen},  // 384 (not read by the equations)
    {0.0, Chosen},  // 385 (not read by the equations)
    {0.0, Chosen},  // 386 (not read by the equations)
    {0.0, Chosen},  // 387 (not read by the equations)
    {0.0, Chosen},  // 388 (not read by the equations)
    {0.0, Chosen},  // 389 (not read by the equations)
    {0.0, Chosen},  // 390 (not read by the equations)
    {0.0, Chosen},  // 391 (not read by the equations)
    {0.0, Chosen},  // 392 (not read by the equations)
    {0.0, Chosen},  // 393 (not read by the equations)
    {0.0, Chosen},  // 394 (not read by the equations)
    {0.0, Chosen},  // 395 (not read by the equations)
    {0.0, Chosen},  // 396 (not read by the equations)
    {0.0, Chosen},  // 397 (not read by the equations)
    {0.0, Chosen},  // 398 (not read by the equations)
    {0.0, Chosen},  // 399 (not read by the equations)
    {0.0, Chosen},  // 400 (not read by the equations)
    {0.0, Chosen},  // 401 (not read by the equations)
    {0.0, Chosen},  // 402 (not read by the equations)
    {0.0, Chosen},  // 403 (not read by the equations)
    {0.0, Chosen},  // 404 (not read by the equations)
    {0.0, Chosen},  // 405 (not read by the equations)
    {0.0, Chosen},  // 406 (not read by the equations)
    {0.0, Chosen},  // 407 (not read by the equations)
    {0.0, Chosen},  // 408 (not read by the equations)
    {0.0, Chosen},  // 409 (not read by the equations)
    {0.0, Chosen},  // 410 (not read by the equations)
    {0.0, Chosen},  // 411 (not read by the equations)
    {0.0, Chosen},  // 412 (not read by the equations)
    {0.0, Chosen},  // 413 (not read by the equations)
    {0.0, Chosen},  // 414 (not read by the equations)
    {0.0, Chosen},  // 415 (not read by the equations)
    {0.0, Chosen},  // 416 (not read by the equations)
    {0.0, Chosen},  // 417 (not read by the equations)
    {0.0, Chosen},  // 418 (not read by the equations)
    {0.0, Chosen},  // 419 (not read by the equations)
    {0.0, Chosen},  // 420 (not read by the equations)
    {0.0, Chosen},  // 421 (not read by the equations)
    {0.0, Chosen},  // 422 (not read by the equations)
    {0.0, Chosen},  // 423 (not read by the equations)
    {0.0, Chosen},  // 424 (not read by the equations)
    {0.0, Chosen},  // 425 (not read by the equations)
    {0.0, Chosen},  // 426 (not read by the equations)
    {0.0, Chosen},  // 427 (not read by the equations)
    {0.0, Chosen},  // 428 (not read by the equations)
    {0.0, Chosen},  // 429 (not read by the equations)
    {0.0, Chosen},  // 430 (not read by the equations)
    {0.0, Chosen},  // 431 (not read by the equations)
    {0.0, Chosen},  // 432 (not read by the equations)
    {0.0, Chosen},  // 433 (not read by the equations)
    {0.0, Chosen},  // 434 (not read by the equations)
    {0.0, Chosen},  // 435 (not read by the equations)
    {0.0, Chosen},  // 436 (not read by the equations)
    {0.0, Chosen},  // 437 (not read by the equations)
    {0.0, Chosen},  // 438 (not read by the equations)
    {0.0, Chosen},  // 439 (not read by the equations)
    {0.0, Chosen},  // 440 (not read by the equations)
    {0.0, Chosen},  // 441 (not read by the equations)
    {0.0, Chosen},  // 442 (not read by the equations)
    {0.0, Chosen},  // 443 (not read by the equations)
    {0.0, Chosen},  // 444 (not read by the equations)
    {0.0, Chosen},  // 445 (not read by the equations)
    {0.0, Chosen},  // 446 (not read by the equations)
    {0.0, Chosen},  // 447 (not read by the equations)
    {0.0, Chosen},  // 448 (not read by the equations)
    {0.0, Chosen},  // 449 (not read by the equations)
    {0.0, Chosen},  // 450 (not read by the equations)
    {0.0, Chosen},  // 451 (not read by the equations)
    {0.0, Chosen},  // 452 (not read by the equations)
    {0.0, Chosen},  // 453 (not read by the equations)
    {0.0, Chosen},  // 454 (not read by the equations)
    {0.0, Chosen},  // 455 (not read by the equations)
    {0.0, Chosen},  // 456 (not read by the equations)
    {0.0, Chosen},  // 457 (not read by the equations)
    {0.0, Chosen},  // 458 (not read by the equations)
    {0.0, Chosen},  // 459 (not read by the equations)
    {0.0, Chosen},  // 460 (not read by the equations)
    {0.0, Chosen},  // 461 (not read by the equations)
    {0.0, Chosen},  // 462 (not read by the equations)
    {0.0, Chosen},  // 463 (not read by the equations)
    {0.0, Chosen},  // 464 (not read by the equations)
    {0.0, Chosen},  // 465 (not read by the equations)
    {0.0, Chosen},  // 466 (not read by the equations)
    {0.0, Chosen},  // 467 (not read by the equations)
    {0.0, Chosen},  // 468 (not read by the equations)
    {0.0, Chosen},  // 469 (not read by the equations)
    {0.0, Chosen},  // 470 (not read by the equations)
    {0.0, Chosen},  // 471 (not read by the equations)
    {0.0, Chosen},  // 472 (not read by the equations)
    {0.0, Chosen},  // 473 (not read by the equations)
    {0.0, Chosen},  // 474 (not read by the equations)
    {0.0, Chosen},  // 475 (not read by the equations)
    {0.0, Chosen},  // 476 (not read by the equations)
    {0.0, Chosen},  // 477 (not read by the equations)
    {0.0, Chosen},  // 478 (not read by the equations)
    {0.0, Chosen},  // 479 (not read by the equations)
    {0.0, Chosen},  // 480 (not read by the equations)
    {0.0, Chosen},  // 481 (not read by the equations)
    {0.0, Chosen},  // 482 (not read by the equations)
    {0.0, Chosen},  // 483 (not read by the equations)
    {0.0, Chosen},  // 484 (not read by the equations)
    {0.0, Chosen},  // 485 (not read by the equations)
    {0.0, Chosen},  // 486 (not read by the equations)
    {0.0, Chosen},  // 487 (not read by the equations)
    {0.0, Chosen},  // 488 (not read by the equations)
    {0.0, Chosen},  // 489 (not read by the equations)
    {0.0, Chosen},  // 490 (not read by the equations)
    {0.0, Chosen},  // 491 (not read by the equations)
    {0.0, Chosen},  // 492 (not read by the equations)
    {0.0, Chosen},  // 493 (not read by the equations)
    {0.0, Chosen},  // 494 (not read by the equations)
    {0.0, Chosen},  // 495 (not read by the equations)
    {0.0, Chosen},  // 496 (not read by the equations)
    {0.0, Chosen},  // 497 (not read by the equations)
    {0.0, Chosen},  // 498 (not read by the equations)
    {0.0, Chosen},  // 499 (not read by the equations)
    {0.0, Chosen},  // 500 (not read by the equations)
    {0.0, Chosen},  // 501 (not read by the equations)
    {0.0, Chosen},  // 502 (not read by the equations)
    {0.0, Chosen},  // 503 (not read by the equations)
    {0.0, Chosen},  // 504 (not read by the equations)
    {0.0, Chosen},  // 505 (not read by the equations)
    {0.0, Chosen},  // 506 (not read by the equations)
    {0.0, Chosen},  // 507 (not read by the equations)
    {0.0, Chosen},  // 508 (not read by the equations)
    {0.0, Chosen},  // 509 (not read by the equations)
    {0.0, Chosen},  // 510 (not read by the equations)
    {0.0, Chosen},  // 511 (not read by the equations)
    {0.0, Chosen},  // 512 (not read by the equations)
    {0.0, Chosen},  // 513 (not read by the equations)
    {0.0, Chosen},  // 514 (not read by the equations)
    {0.0, Chosen},  // 515 (not read by the equations)
    {0.0, Chosen},  // 516 (not read by the equations)
    {0.0, Chosen},  // 517 (not read by the equations)
    {0.0, Chosen},  // 518 (not read by the equations)
    {0.0, Chosen},  // 519 (not read by the equations)
    {0.0, Chosen},  // 520 (not read by the equations)
    {0.0, Chosen},  // 521 (not read by the equations)
    {0.0, Chosen},  // 522 (not read by the equations)
    {0.0, Chosen},  // 523 (not read by the equations)
    {0.0, Chosen},  // 524 (not read by the equations)
    {0.0, Chosen},  // 525 (not read by the equations)
    {0.0, Chosen},  // 526 (not read by the equations)
    {0.0, Chosen},  // 527 (not read by the equations)
    {0.0, Chosen},  // 528 (not read by the equations)
    {0.0, Chosen},  // 529 (not read by the equations)
    {0.0, Chosen},  // 530 (not read by the equations)
    {0.0, Chosen},  // 531 (not read by the equations)
    {0.0, Chosen},  // 532 (not read by the equations)
    {0.0, Chosen},  // 533 (not read by the equations)
    {0.0, Chosen},  // 534 (not read by the equations)
    {0.0, Chosen},  // 535 (not read by the equations)
    {0.0, Chosen},  // 536 (not read by the equations)
    {0.0, Chosen},  // 537 (not read by the equations)
    {0.0, Chosen},  // 538 (not read by the equations)
    {0.0, Chosen},  // 539 (not read by the equations)
    {0.0, Chosen},  // 540 (not read by the equations)
    {0.0, Chosen},  // 541 (not read by the equations)
    {0.0, Chosen},  // 542 (not read by the equations)
    {0.0, Chosen},  // 543 (not read by the equations)
    {0.0, Chosen},  // 544 (not read by the equations)
    {0.0, Chosen},  // 545 (not read by the equations)
    {0.0, Chosen},  // 546 (not read by the equations)
    {-88.67, Stated, "PompeCentrifugeDyn2.hn_coef[1]"},  // 547
    {43.15, Stated, "PompeCentrifugeDyn2.hn_coef[2]"},  // 548
    {-3.7751, Stated, "PompeCentrifugeDyn2.rh_coef[1]"},  // 549
    {3.61, Stated, "PompeCentrifugeDyn2.rh_coef[2]"},  // 550
    {0.0001, Stated, "PompeCentrifugeDyn2.w_a_min"},  // 551
    {0.0001, Chosen},  // 552 (as the angle-law threshold of pump 1)
    {0.0, Chosen},  // 553 (as DP[163] of the sister component)
    {0.0, Chosen},  // 554 (not read by the equations)
    {0.0, Chosen},  // 555 (not read by the equations)
    {1400.0, Stated},  // 556
    {10.0, Stated, "PompeCentrifugeDyn3.J"},  // 557
    {1.0, Chosen, "PompeCentrifugeDyn3.V"},  // 558 (pump casing volume, m3, as the lumped volumes)
    {1.0, Stated, "PompeCentrifugeDyn3.fluid"},  // 559
    {0.0, Chosen},  // 560 (not read by the equations)
    {0.0, Chosen},  // 561 (not read by the equations)
    {0.0, Chosen},  // 562 (not read by the equations)
    {0.0, Chosen},  // 563 (not read by the equations)
    {0.0, Chosen},  // 564 (not read by the equations)
    {0.0, Chosen},  // 565 (not read by the equations)
    {0.0, Chosen},  // 566 (not read by the equations)
    {0.0, Chosen},  // 567 (not read by the equations)
    {0.0, Chosen},  // 568 (not read by the equations)
    {0.0, Chosen},  // 569 (not read by the equations)
    {0.0, Chosen},  // 570 (not read by the equations)
    {0.0, Chosen},  // 571 (not read by the equations)
    {0.0, Chosen},  // 572 (not read by the equations)
    {0.0, Chosen},  // 573 (not read by the equations)
    {0.0, Chosen},  // 574 (not read by the equations)
    {0.0, Chosen},  // 575 (not read by the equations)
    {0.0, Chosen},  // 576 (not read by the equations)
    {0.0, Chosen},  // 577 (not read by the equations)
    {0.0, Chosen},  // 578 (not read by the equations)
    {0.0, Chosen},  // 579 (not read by the equations)
    {0.0, Chosen},  // 580 (not read by the equations)
    {0.0, Chosen},  // 581 (not read by the equations)
    {0.0, Chosen},  // 582 (not read by the equations)
    {0.0, Chosen},  // 583 (not read by the equations)
    {0.0, Chosen},  // 584 (not read by the equations)
    {0.0, Chosen},  // 585 (not read by the equations)
    {0.0, Chosen},  // 586 (not read by the equations)
    {0.0, Chosen},  // 587 (not read by the equations)
    {0.0, Chosen},  // 588 (not read by the equations)
    {0.0, Chosen},  // 589 (not read by the equations)
    {0.0, Chosen},  // 590 (not read by the equations)
    {0.0, Chosen},  // 591 (not read by the equations)
    {0.0, Chosen},  // 592 (not read by the equations)
    {0.0, Chosen},  // 593 (not read by the equations)
    {0.0, Chosen},  // 594 (not read by the equations)
    {0.0, Chosen},  // 595 (not read by the equations)
    {0.0, Chosen},  // 596 (not read by the equations)
    {0.0, Chosen},  // 597 (not read by the equations)
    {0.0, Chosen},  // 598 (not read by the equations)
    {0.0, Chosen},  // 599 (not read by the equations)
    {0.0, Chosen},  // 600 (not read by the equations)
    {0.0, Chosen},  // 601 (not read by the equations)
    {0.0, Chosen},  // 602 (not read by the equations)
    {0.0, Chosen},  // 603 (not read by the equations)
    {0.0, Chosen},  // 604 (not read by the equations)
    {0.0, Chosen},  // 605 (not read by the equations)
    {0.0, Chosen},  // 606 (not read by the equations)
    {0.0, Chosen},  // 607 (not read by the equations)
    {0.0, Chosen},  // 608 (not read by the equations)
    {0.0, Chosen},  // 609 (not read by the equations)
    {0.0, Chosen},  // 610 (not read by the equations)
    {0.0, Chosen},  // 611 (not read by the equations)
    {0.0, Chosen},  // 612 (not read by the equations)
    {0.0, Chosen},  // 613 (not read by the equations)
    {0.0, Chosen},  // 614 (not read by the equations)
    {0.0, Chosen},  // 615 (not read by the equations)
    {0.0, Chosen},  // 616 (not read by the equations)
    {0.0, Chosen},  // 617 (not read by the equations)
    {0.0, Chosen},  // 618 (not read by the equations)
    {0.0, Chosen},  // 619 (not read by the equations)
    {0.0, Chosen},  // 620 (not read by the equations)
    {0.0, Chosen},  // 621 (not read by the equations)
    {0.0, Chosen},  // 622 (not read by the equations)
    {0.0, Chosen},  // 623 (not read by the equations)
    {0.0, Chosen},  // 624 (not read by the equations)
    {0.0, Chosen},  // 625 (not read by the equations)
    {0.0, Chosen},  // 626 (not read by the equations)
    {0.0, Chosen},  // 627 (not read by the equations)
    {0.0, Chosen},  // 628 (not read by the equations)
    {0.0, Chosen},  // 629 (not read by the equations)
    {0.0, Chosen},  // 630 (not read by the equations)
    {0.0, Chosen},  // 631 (not read by the equations)
    {0.0, Chosen},  // 632 (not read by the equations)
    {0.0, Chosen},  // 633 (not read by the equations)
    {0.0, Chosen},  // 634 (not read by the equations)
    {0.0, Chosen},  // 635 (not read by the equations)
    {0.0, Chosen},  // 636 (not read by the equations)
    {0.0, Chosen},  // 637 (not read by the equations)
    {0.0, Chosen},  // 638 (not read by the equations)
    {0.0, Chosen},  // 639 (not read by the equations)
    {0.0, Chosen},  // 640 (not read by the equations)
    {0.0, Chosen},  // 641 (not read by the equations)
    {0.0, Chosen},  // 642 (not read by the equations)
    {0.0, Chosen},  // 643 (not read by the equations)
    {0.0, Chosen},  // 644 (not read by the equations)
    {0.0, Chosen},  // 645 (not read by the equations)
    {0.0, Chosen},  // 646 (not read by the equations)
    {0.0, Chosen},  // 647 (not read by the equations)
    {0.0, Chosen},  // 648 (not read by the equations)
    {0.0, Chosen},  // 649 (not read by the equations)
    {0.0, Chosen},  // 650 (not read by the equations)
    {0.0, Chosen},  // 651 (not read by the equations)
    {0.0, Chosen},  // 652 (not read by the equations)
    {0.0, Chosen},  // 653 (not read by the equations)
    {0.0, Chosen},  // 654 (not read by the equations)
    {0.0, Chosen},  // 655 (not read by the equations)
    {0.0, Chosen},  // 656 (not read by the equations)
    {0.0, Chosen},  // 657 (not read by the equations)
    {0.0, Chosen},  // 658 (not read by the equations)
    {0.0, Chosen},  // 659 (not read by the equations)
    {0.0, Chosen},  // 660 (not read by the equations)
    {0.0, Chosen},  // 661 (not read by the equations)
    {0.0, Chosen},  // 662 (not read by the equations)
    {0.0, Chosen},  // 663 (not read by the equations)
    {0.0, Chosen},  // 664 (not read by the equations)
    {0.0, Chosen},  // 665 (not read by the equations)
    {0.0, Chosen},  // 666 (not read by the equations)
    {0.0, Chosen},  // 667 (not read by the equations)
    {0.0, Chosen},  // 668 (not read by the equations)
    {0.0, Chosen},  // 669 (not read by the equations)
    {0.0, Chosen},  // 670 (not read by the equations)
    {0.0, Chosen},  // 671 (not read by the equations)
    {0.0, Chosen},  // 672 (not read by the equations)
    {0.0, Chosen},  // 673 (not read by the equations)
    {0.0, Chosen},  // 674 (not read by the equations)
    {0.0, Chosen},  // 675 (not read by the equations)
    {0.0, Chosen},  // 676 (not read by the equations)
    {0.0, Chosen},  // 677 (not read by the equations)
    {0.0, Chosen},  // 678 (not read by the equations)
    {0.0, Chosen},  // 679 (not read by the equations)
    {0.0, Chosen},  // 680 (not read by the equations)
    {0.0, Chosen},  // 681 (not read by the equations)
    {0.0, Chosen},  // 682 (not read by the equations)
    {0.0, Chosen},  // 683 (not read by the equations)
    {0.0, Chosen},  // 684 (not read by the equations)
    {0.0, Chosen},  // 685 (not read by the equations)
    {0.0, Chosen},  // 686 (not read by the equations)
    {0.0, Chosen},  // 687 (not read by the equations)
    {0.0, Chosen},  // 688 (not read by the equations)
    {0.0, Chosen},  // 689 (not read by the equations)
    {0.0, Chosen},  // 690 (not read by the equations)
    {0.0, Chosen},  // 691 (not read by the equations)
    {0.0, Chosen},  // 692 (not read by the equations)
    {0.0, Chosen},  // 693 (not read by the equations)
    {0.0, Chosen},  // 694 (not read by the equations)
    {0.0, Chosen},  // 695 (not read by the equations)
    {0.0, Chosen},  // 696 (not read by the equations)
    {0.0, Chosen},  // 697 (not read by the equations)
    {0.0, Chosen},  // 698 (not read by the equations)
    {0.0, Chosen},  // 699 (not read by the equations)
    {0.0, Chosen},  // 700 (not read by the equations)
    {0.0, Chosen},  // 701 (not read by the equations)
    {0.0, Chosen},  // 702 (not read by the equations)
    {0.0, Chosen},  // 703 (not read by the equations)
    {0.0, Chosen},  // 704 (not read by the equations)
    {0.0, Chosen},  // 705 (not read by the equations)
    {0.0, Chosen},  // 706 (not read by the equations)
    {0.0, Chosen},  // 707 (not read by the equations)
    {0.0, Chosen},  // 708 (not read by the equations)
    {0.0, Chosen},  // 709 (not read by the equations)
    {0.0, Chosen},  // 710 (not read by the equations)
    {0.0, Chosen},  // 711 (not read by the equations)
    {0.0, Chosen},  // 712 (not read by the equations)
    {0.0, Chosen},  // 713 (not read by the equations)
    {0.0, Chosen},  // 714 (not read by the equations)
    {0.0, Chosen},  // 715 (not read by the equations)
    {0.0, Chosen},  // 716 (not read by the equations)
    {0.0, Chosen},  // 717 (not read by the equations)
    {0.0, Chosen},  // 718 (not read by the equations)
    {0.0, Chosen},  // 719 (not read by the equations)
    {0.0, Chosen},  // 720 (not read by the equations)
    {0.0, Chosen},  // 721 (not read by the equations)
    {0.0, Chosen},  // 722 (not read by the equations)
    {0.0, Chosen},  // 723 (not read by the equations)
    {0.0, Chosen},  // 724 (not read by the equations)
    {0.0, Chosen},  // 725 (not read by the equations)
    {0.0, Chosen},  // 726 (not read by the equations)
    {0.0, Chosen},  // 727 (not read by the equations)
    {0.0, Chosen},  // 728 (not read by the equations)
    {0.0, Chosen},  // 729 (not read by the equations)
    {0.0, Chosen},  // 730 (not read by the equations)
    {0.0, Chosen},  // 731 (not read by the equations)
    {0.0, Chosen},  // 732 (not read by the equations)
    {0.0, Chosen},  // 733 (not read by the equations)
    {0.0, Chosen},  // 734 (not read by the equations)
    {0.0, Chosen},  // 735 (not read by the equations)
    {0.0, Chosen},  // 736 (not read by the equations)
    {0.0, Chosen},  // 737 (not read by the equations)
    {0.0, Chosen},  // 738 (not read by the equations)
    {0.0, Chosen},  // 739 (not read by the equations)
    {0.0, Chosen},  // 740 (not read by the equations)
    {0.0, Chosen},  // 741 (not read by the equations)
    {-88.67, Stated, "PompeCentrifugeDyn3.hn_coef[1]"},  // 742
    {43.15, Stated, "PompeCentrifugeDyn3.hn_coef[2]"},  // 743
    {-3.7751, Stated, "PompeCentrifugeDyn3.rh_coef[1]"},  // 744
    {3.61, Stated, "PompeCentrifugeDyn3.rh_coef[2]"},  // 745
    {0.0001, Stated, "PompeCentrifugeDyn3.w_a_min"},  // 746
    {0.0001, Chosen},  // 747 (as the angle-law threshold of pump 1)
    {0.0, Chosen},  // 748 (not read by the equations)
    {0.0, Chosen},  // 749 (not read by the equations)
    {0.0, Stated},  // 750
    {0.0, Chosen},  // 751 (not read by the equations)
    {0.0, Stated},  // 752
    {0.0, Chosen},  // 753 (not read by the equations)
    {1.0, Stated, "PerteDP5.L"},  // 754
    {0.2, Stated, "PerteDP5.D"},  // 755
    {1.0, Stated},  // 756
    {0.005, Stated, "PerteDP5.lambda"},  // 757
    {0.0001, Chosen, "PerteDP5.rugosrel"},  // 758 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 759
    {0.0, Stated},  // 760
    {1.0, Stated, "PerteDP5.fluid"},  // 761
    {0.001, Stated, "PerteDP5.eps"},  // 762
    {0.0, Chosen},  // 763 (automatic region choice)
    {30.0, Stated, "PerteDP6.L"},  // 764
    {0.05, Stated, "PerteDP6.D"},  // 765
    {1.0, Stated},  // 766
    {0.03, Stated, "PerteDP6.lambda"},  // 767
    {0.0001, Chosen, "PerteDP6.rugosrel"},  // 768 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 769
    {30.0, Stated},  // 770
    {1.0, Stated, "PerteDP6.fluid"},  // 771
    {0.001, Stated, "PerteDP6.eps"},  // 772
    {0.0, Chosen},  // 773 (automatic region choice)
    {100000.0, Chosen, "PuitsP4.P0"},  // 774 (satisfies the tank outlet start point)
    {290.0, Chosen, "PuitsP4.T0"},  // 775 (sink temperature, used only for reverse flow)
    {0.0, Chosen},  // 776 (not read by the equations)
    {0.0, Chosen, "PuitsP4.mode"},  // 777 (automatic IF97 region choice, as DP[0])
    {10.0, Chosen, "PerteDP3.L"},  // 778 (pipe length as PerteDP7)
    {0.2, Chosen, "PerteDP3.D"},  // 779 (pipe diameter as the main lines)
    {1.0, Chosen},  // 780 (section factor as the other pressure losses)
    {0.005, Chosen, "PerteDP3.lambda"},  // 781 (friction coefficient as the 0.2 m lines)
    {0.0001, Chosen, "PerteDP3.rugosrel"},  // 782 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 783
    {0.0, Stated},  // 784
    {1.0, Stated, "PerteDP3.fluid"},  // 785
    {0.001, Stated},  // 786
    {0.0, Chosen},  // 787 (automatic region choice)
    {300000.0, Chosen, "SourceP4.P0"},  // 788 (as SourceP1; solves the VanneTOR1 start point)
    {290.0, Chosen, "SourceP4.T0"},  // 789 (the common start temperature)
    {0.0, Chosen},  // 790 (not read by the equations)
    {0.0, Chosen, "SourceP4.mode"},  // 791 (automatic IF97 region choice, as DP[0])
    {1000.0, Chosen, "VanneTOR2.k"},  // 792 (pressure-loss coefficient of an open on/off valve)
    {0.0, Stated},  // 793
    {1.0, Chosen, "VanneTOR2.fluid"},  // 794 (water, the fluid of every component)
    {0.001, Chosen, "VanneTOR2.eps"},  // 795 (flow threshold as the pressure losses)
    {0.0, Chosen},  // 796 (not read by the equations)
    {1.0, Stated, "VolumeC3.V"},  // 797
    {100000.0, Chosen},  // 798 (start pressure/enthalpy of VolumeC3)
    {100000.0, Chosen},  // 799 (start pressure/enthalpy of VolumeC3)
    {1.0, Chosen, "VolumeC3.fluid"},  // 800 (water, the fluid of every component)
    {0.0, Stated},  // 801
    {10.0, Stated, "PerteDP7.L"},  // 802
    {0.2, Stated, "PerteDP7.D"},  // 803
    {1.0, Stated},  // 804
    {0.005, Stated, "PerteDP7.lambda"},  // 805
    {0.0001, Chosen, "PerteDP7.rugosrel"},  // 806 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 807
    {0.0, Stated},  // 808
    {1.0, Stated, "PerteDP7.fluid"},  // 809
    {0.001, Stated, "PerteDP7.eps"},  // 810
    {0.0, Chosen},  // 811 (automatic region choice)
    {30.0, Stated, "PerteDP8.L"},  // 812
    {0.05, Stated, "PerteDP8.D"},  // 813
    {1.0, Stated},  // 814
    {0.03, Stated, "PerteDP8.lambda"},  // 815
    {0.0001, Chosen, "PerteDP8.rugosrel"},  // 816 (relative roughness of a commercial pipe)
    {30.0, Stated},  // 817
    {0.0, Stated},  // 818
    {1.0, Stated, "PerteDP8.fluid"},  // 819
    {0.001, Stated, "PerteDP8.eps"},  // 820
    {0.0, Chosen},  // 821 (automatic region choice)
    {0.36, Stated},  // 822
    {1.0, Stated},  // 823
    {1.0, Stated},  // 824
    {290.15, Stated},  // 825
    {1.0, Stated},  // 826
    {8.0, Stated},  // 827
    {40.0, Stated},  // 828
    {1.0, Chosen},  // 829 (set value enters the error with +1)
    {-1.0, Chosen},  // 830 (measured temperature enters the error with -1)
    {1.0, Stated},  // 831
    {0.0, Stated},  // 832
    {0.562, Stated, "ReguTemperature1.PIsat1.ureset0"},  // 833
    {-1.0, Chosen},  // 834 (anti-windup: unlimited minus limited output, so that a saturated PI winds back; with +1 the integrator grows by e every Ti once saturated)
    {1.0, Chosen},  // 835 (anti-windup: unlimited minus limited output, as DP[834])
    {1.0, Stated, "ReguTemperature1.PIsat1.Add1.k1"},  // 836
    {1.0, Stated, "ReguTemperature1.PIsat1.Add1.k2"},  // 837
    {0.0, Chosen},  // 838 (not read by the equations)
    {0.0, Chosen},  // 839 (not read by the equations)
    {1.0, Stated},  // 840
    {1.0, Stated},  // 841
    {-1.0, Stated},  // 842
    {1.0, Stated, "ReguTemperature1.Limiteur1.maxval"},  // 843
    {0.05, Stated, "ReguTemperature1.Limiteur1.minval"},  // 844
    {0.0, Stated},  // 845
    {1.0, Stated},  // 846
    {1.0, Stated},  // 847
    {0.6, Stated, "ReguTemperature1.Limiteur2.maxval"},  // 848
    {0.0, Stated, "ReguTemperature1.Limiteur2.minval"},  // 849
    {0.6648, Stated},  // 850
    {0.0, Chosen},  // 851 (not read by the equations)
    {0.0, Chosen},  // 852 (not read by the equations)
    {0.33, Stated},  // 853
    {0.0, Chosen},  // 854 (not read by the equations)
    {0.0, Chosen},  // 855 (not read by the equations)
    {0.294, Stated},  // 856
    {1.0, Chosen},  // 857 (unit gain of the transfer function)
    {1.0, Chosen, "ReguTemperature1.FctTrans1.a[1]"},  // 858 (W[1539]; a 1 s lag)
    {4.2, Chosen},  // 859 (second high-level threshold above Max1)
    {4.0, Chosen},  // 860 (high-level threshold below inlet e1 (5.0))
    {1.5, Chosen},  // 861 (low-level threshold above Min2 (1.25))
    {1.25, Stated},  // 862
    {1.0, Stated},  // 863
    {0.0, Chosen},  // 864 (not read by the equations)
    {0.0, Chosen},  // 865 (not read by the equations)
    {1.0, Chosen},  // 866 (delay of STVanneTOR1.POVanneTOR.TEX1 (W[1594]), as STPO1's DP[945])
    {0.0, Stated},  // 867
    {5.0, Chosen},  // 868 (delay of STVanneTOR1.TEX4 (W[1558]): beyond the start delay, as TEX5's)
    {0.1, Chosen},  // 869 (pulse length as the level switches)
    {0.0, Stated},  // 870
    {5.0, Stated},  // 871
    {0.0, Stated},  // 872
    {0.0, Chosen},  // 873 (u0 of ReguNiveau1.STVanneTOR1.IMP1 (W[1589]), as STPO1's DP[955])
    {0.0, Chosen},  // 874 (fixed-value flag off, as Min2 to Min4)
    {0.0, Chosen},  // 875 (low-level switch reports "<", as Min2 to Min4)
    {0.1, Chosen},  // 876 (pulse length as Min2 to Min4)
    {0.0, Chosen},  // 877 (not read by the equations)
    {0.0, Chosen},  // 878 (not read by the equations)
    {0.0, Chosen},  // 879 (not read by the equations)
    {0.0, Chosen},  // 880 (not read by the equations)
    {0.0, Chosen},  // 881 (fixed value as Min2 to Min4)
    {0.0, Chosen},  // 882 (not read by the equations)
    {0.0, Chosen},  // 883 (not read by the equations)
    {0.0, Chosen},  // 884 (fixed-value flag off, as Min2 to Min4)
    {1.0, Chosen},  // 885 (high-level switch reports ">")
    {0.1, Chosen},  // 886 (pulse length as Min2 to Min4)
    {0.0, Chosen},  // 887 (not read by the equations)
    {0.0, Chosen},  // 888 (not read by the equations)
    {0.0, Chosen},  // 889 (not read by the equations)
    {0.0, Chosen},  // 890 (not read by the equations)
    {0.0, Chosen},  // 891 (fixed value as Min2 to Min4)
    {0.0, Chosen},  // 892 (not read by the equations)
    {0.0, Chosen},  // 893 (not read by the equations)
    {0.0, Stated},  // 894
    {0.0, Stated},  // 895
    {0.1, Stated},  // 896
    {0.0, Chosen},  // 897 (not read by the equations)
    {0.0, Chosen},  // 898 (not read by the equations)
    {0.0, Chosen},  // 899 (not read by the equations)
    {0.0, Chosen},  // 900 (not read by the equations)
    {0.0, Stated},  // 901
    {0.0, Chosen},  // 902 (not read by the equations)
    {0.0, Chosen},  // 903 (not read by the equations)
    {0.0, Stated},  // 904
    {0.0, Stated},  // 905
    {0.1, Stated},  // 906
    {0.0, Chosen},  // 907 (not read by the equations)
    {0.0, Chosen},  // 908 (not read by the equations)
    {0.0, Chosen},  // 909 (not read by the equations)
    {0.0, Chosen},  // 910 (not read by the equations)
    {0.0, Stated},  // 911
    {0.0, Chosen},  // 912 (not read by the equations)
    {0.0, Chosen},  // 913 (not read by the equations)
    {0.0, Stated},  // 914
    {0.0, Stated},  // 915
    {0.1, Stated},  // 916
    {0.0, Chosen},  // 917 (not read by the equations)
    {0.0, Chosen},  // 918 (not read by the equations)
    {0.0, Chosen},  // 919 (not read by the equations)
    {0.0, Chosen},  // 920 (not read by the equations)
    {0.0, Stated},  // 921
    {0.0, Chosen},  // 922 (not read by the equations)
    {0.0, Chosen},  // 923 (not read by the equations)
    {2.0, Stated},  // 924
    {0.0, Chosen},  // 925 (fixed-value flag off, as Min2 to Min4)
    {1.0, Chosen},  // 926 (high-level switch reports ">")
    {0.1, Chosen},  // 927 (pulse length as Min2 to Min4)
    {0.0, Chosen},  // 928 (not read by the equations)
    {0.0, Chosen},  // 929 (not read by the equations)
    {0.0, Chosen},  // 930 (not read by the equations)
    {0.0, Chosen},  // 931 (not read by the equations)
    {0.0, Chosen},  // 932 (fixed value as Min2 to Min4)
    {0.0, Chosen},  // 933 (not read by the equations)
    {0.0, Chosen},  // 934 (not read by the equations)
    {1.0, Stated},  // 935
    {1.0, Stated},  // 936
    {1.0, Chosen},  // 937 (routing flag of CmdPompes.STPO2's TPL pulses (W[1944]), as STPO1's DP[935])
    {1.0, Chosen},  // 938 (TPL input of CmdPompes.STPO2 (W[1955]), as STPO1's DP[936])
    {0.0, Stated},  // 939
    {1.0, Chosen},  // 940 (TPL input of CmdPompes.STPO3 (W[2080], W[2079]), as STPO1's DP[936])
    {0.0, Chosen},  // 941 (common reset off)
    {1.0, Stated},  // 942
    {0.0, Chosen},  // 943 (not read by the equations)
    {0.0, Chosen},  // 944 (not read by the equations)
    {1.0, Stated},  // 945
    {0.0, Stated},  // 946
    {5.0, Chosen},  // 947 (delay of STPO1.TEX4 (W[1788]), beyond the start delay, as TEX5's)
    {0.1, Stated},  // 948
    {0.0, Stated},  // 949
    {5.0, Stated},  // 950
    {0.0, Stated},  // 951
    {0.1, Stated},  // 952
    {0.0, Chosen},  // 953 (set input of CmdPompes.STPO1.RAZ2 (W[1870]) off: the latch stays 0.0)
    {1.0, Stated},  // 954
    {0.0, Stated},  // 955
    {1.0, Chosen},  // 956 (second AND input of the STPO2 gate chain (W[1897]), as STPO1's DP[942] and STPO3's DP[970])
    {0.0, Chosen},  // 957 (not read by the equations)
    {0.0, Chosen},  // 958 (not read by the equations)
    {1.0, Chosen},  // 959 (start delay of CmdPompes.STPO2.POPompe1.TEX1 (W[1982]), as STPO1's DP[945])
    {0.0, Stated},  // 960
    {5.0, Chosen},  // 961 (delay of CmdPompes.STPO2.TEX4 (W[1913]), as STPO1's DP[947])
    {0.1, Chosen},  // 962 (pulse length of CmdPompes.STPO2.IMP1 (W[2011]), as STPO1's DP[948])
    {0.0, Stated},  // 963
    {5.0, Stated},  // 964
    {0.0, Chosen},  // 965 (as the STPO1 source DP[951])
    {0.1, Chosen},  // 966 (TPL pulse length of CmdPompes.STPO2 (W[1952], W[1957]), as STPO1's DP[952])
    {0.0, Chosen},  // 967 (set input of CmdPompes.STPO2.RAZ2 (W[1995]), as STPO1's DP[953])
    {1.0, Chosen},  // 968 (start enable of CmdPompes.STPO2 (W[1929]), as STPO1's DP[954] and STPO3's DP[982])
    {0.0, Chosen},  // 969 (initial input u0 of CmdPompes.STPO2.IMP1 (W[2014]), as STPO1's DP[955])
    {1.0, Stated},  // 970
    {0.0, Chosen},  // 971 (not read by the equations)
    {0.0, Chosen},  // 972 (not read by the equations)
    {1.0, Chosen},  // 973 (delay of CmdPompes.STPO3.POPompe1.TEX1 (W[2107]), as STPO1's DP[945])
    {0.0, Stated},  // 974
    {5.0, Chosen},  // 975 (delay of CmdPompes.STPO3.TEX4 (W[2038]), as STPO1's DP[947])
    {0.1, Chosen},  // 976 (pulse length of CmdPompes.STPO3.IMP1 (W[2136]), as STPO1's DP[948])
    {0.0, Stated},  // 977
    {5.0, Stated},  // 978
    {0.0, Chosen},  // 979 (as the STPO1 source DP[951])
    {0.1, Chosen},  // 980 (TPL pulse length of CmdPompes.STPO3 (W[2077], W[2082]), as DP[952])
    {0.0, Chosen},  // 981 (set input of CmdPompes.STPO3.RAZ2 (W[2120]), as STPO1's DP[953])
    {1.0, Stated},  // 982
    {0.0, Chosen},  // 983 (initial input u0 of CmdPompes.STPO3.IMP1 (W[2139]), as STPO1's DP[955])
    {2.0, Stated},  // 984
    {4.0, Stated},  // 985
    {2.0, Stated},  // 986
    {4.0, Stated},  // 987
    {2.0, Chosen},  // 988 (as the TEX1/TEX2 delays)
    {4.0, Chosen},  // 989 (as the IMP1/IMP2 pulse lengths)
    {1.0, Stated, "VolumeA2.V"},  // 990
    {100000.0, Chosen},  // 991 (start pressure/enthalpy of VolumeA2)
    {100000.0, Chosen},  // 992 (start pressure/enthalpy of VolumeA2)
    {1.0, Chosen, "VolumeA2.fluid"},  // 993 (water, the fluid of every component)
    {2.0, Stated, "CoupleurMecanique1.Ke"},  // 994
    {0.3, Stated},  // 995
    {2.0, Stated, "CoupleurMecanique2.Ke"},  // 996
    {0.3, Chosen},  // 997 (as the damping of coupler 1)
    {2.0, Stated, "CoupleurMecanique3.Ke"},  // 998
    {0.3, Chosen},  // 999 (as the damping of coupler 1)
    {-10000000.0, Stated},  // 1000
    {25000000.0, Stated},  // 1001
    {200.0, Stated},  // 1002
    {101300.0, Stated},  // 1003
    {10.0, Chosen, "Bache1.A"},  // 1004 (tank cross-section, m2)
    {5.0, Stated, "Bache1.ze1"},  // 1005
    {4.5, Chosen, "Bache1.zs1"},  // 1006 (overflow outlet above the converged level)
    {0.2, Stated, "Bache1.de1"},  // 1007
    {0.2, Stated, "Bache1.de2"},  // 1008
    {0.2, Chosen, "Bache1.ds1"},  // 1009 (as the other tank openings)
    {0.2, Stated, "Bache1.ds2"},  // 1010
    {3.11, Chosen},  // 1011 (level of the converged tank-line pressures)
    {100000.0, Stated},  // 1012
    {1.0, Stated},  // 1013
    {1.0, Stated},  // 1014
    {1.0, Stated},  // 1015
    {1.0, Stated},  // 1016
    {1.0, Stated, "Bache1.fluid"},  // 1017
    {9.80665, Stated},  // 1018
    {1.0, Stated},  // 1019
    {3.141592653589793, Stated, "Bache1.pi"},  // 1020
    {0.0, Chosen, "CapteurT1.mode"},  // 1021 (automatic IF97 region choice, as DP[0])
    {0.0, Chosen},  // 1022 (not read by the equations)
    {1.0, Stated, "PerteDP2.L"},  // 1023
    {0.2, Stated, "PerteDP2.D"},  // 1024
    {1.0, Stated},  // 1025
    {0.005, Stated, "PerteDP2.lambda"},  // 1026
    {0.0001, Chosen, "PerteDP2.rugosrel"},  // 1027 (relative roughness of a commercial pipe)
    {0.0, Stated},  // 1028
    {0.0, Stated},  // 1029
    {1.0, Stated, "PerteDP2.fluid"},  // 1030
    {0.001, Stated, "PerteDP2.eps"},  // 1031
    {0.0, Chosen},  // 1032 (automatic region choice)
};
