// Small numeric services for model code: the numeric code of an animation shape kind, packed
// material codes and the smooth splice between two values around x = 0.
#pragma once

// Code of a shape kind ("box" 101 ... "tire"/"tyre" 112); any other name gives 200 plus the
// integer that its leading characters spell (0 when there is none, the nearest end of the int
// range beyond it).
double ShapeTypeCode(const char* name);

// Three fractions and a fourth value packed into the seven decimal digits AABBCCD.
double PackMaterialCode(double a, double b, double c, double d);

// Weight of the smooth transition: 0 for x <= -dx, 1 for x >= dx, 0.5 at x = 0.
double SpliceWeight(double x, double dx);
// Time derivative of the weight when x and dx change at the rates xd and dxd.
double SpliceWeightDerivative(double x, double dx, double xd, double dxd);
// Time derivative of w*pos + (1 - w)*neg; a derivative whose value has weight 0 is left out.
double SpliceDerivative(double pos, double neg, double x, double dx, double posd, double negd,
                        double xd, double dxd);
