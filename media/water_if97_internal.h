// Shared machinery of the water and steam functions: the chain of function names for error
// reports, the checked operations with their model-error texts, and one evaluator for every
// IF97 series sum n * a^I * b^J with its partial derivatives.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "media/water_if97.h"
#include "media/water_if97_tables.h"

namespace if97 {

// IAPWS-IF97 constants.
constexpr double R = 461.526;             // specific gas constant, J/(kg K)
constexpr double Tcrit = 647.096;         // critical temperature, K
constexpr double pcrit = 22064000.0;      // critical pressure, Pa
constexpr double dcrit = 322.0;           // critical density, kg/m3
constexpr double hcrit = 2087546.84511715;  // critical specific enthalpy, J/kg
constexpr double Ttriple = 273.16;        // triple-point temperature, K
constexpr double ptriple = 611.657;       // triple-point pressure, Pa
constexpr double p23min = 16529200.0;     // where regions 1, 2 and 3 meet the saturation line, Pa
constexpr double T23min = 623.15;         // the temperature there, K

// ---------------------------------------------------------------------------------------------
// Function names for the error report.
//
// Each function of this folder names itself in a Frame on the C++ stack, linked to the frame of
// its caller. Nothing touches the runtime context while a computation succeeds; when one fails,
// the failure pushes the whole chain on the thread's function-name stack (innermost on top)
// before it reports, so the report lists the same functions as if each had pushed its name at
// entry. These functions allocate nothing in the runtime buffers, so they need no marks.
struct Frame {
  const char* name;
  const Frame* caller;
};

// A message built from pieces. A Real piece is written by the runtime's StringOfRealSixDigits
// and an Integer piece by its StringOfInteger, the same conversions as in every other message of
// the model; their simple strings are given back at once. Messages are built only when a check
// fails.
class Message {
 public:
  Message& operator<<(const char* piece);
  Message& operator<<(double value);
  Message& operator<<(int value);
  const char* text() const { return text_; }

 private:
  char text_[1024] = {};
  std::size_t used_ = 0;
};

// The runtime's assert (condition text logged, then the error report) and error report, and
// the runtime's reporters of the checked arithmetic (division by zero, power, domain), each with
// the chain of function names from `at` outwards on the function-name stack.
[[noreturn]] void FailAssert(const Frame& at, const char* condition, const Message& message);
[[noreturn]] void FailError(const Frame& at, const char* message);
[[noreturn]] void FailDivisionByZero(const Frame& at, const char* numeratorText, double numerator,
                                     const char* denominatorText, double denominator);
[[noreturn]] void FailPower(const Frame& at, const char* baseText, double base,
                            const char* exponentText, double exponent);
[[noreturn]] void FailDomain(const Frame& at, const char* argumentText, double x,
                             const char* function);

// Checked division as the runtime's SafeDivide: a zero denominator of either sign (a NaN is not
// zero) is a model error.
inline double Divide(const Frame& at, double numerator, const char* numeratorText,
                     double denominator, const char* denominatorText) {
  if (denominator == 0)
    FailDivisionByZero(at, numeratorText, numerator, denominatorText, denominator);
  return numerator / denominator;
}

// x^0.5 as the checked real power: a negative base is a model error; a NaN passes.
inline double SqrtPower(const Frame& at, double x, const char* xText) {
  if (x < 0) FailPower(at, xText, x, "0.5", 0.5);
  return std::sqrt(x);
}

// Natural logarithm behind its domain test (an argument not greater than 0 fails).
inline double Log(const Frame& at, double x, const char* xText) {
  if (!(x > 0)) FailDomain(at, xText, x, "Modelica.Math.log");
  return std::log(x);
}

// An input that is not a number: the assert "<x> == <x>" with the message "<prefix><name>
// called with a <quantity> that is not a number\n<x> = nan <unit>", where <name> is the last
// component of the name of `at` (Water_Ph, visc_dT:derf, Ph).
constexpr const char* kIF97Function = "IF97 medium function ";
[[noreturn]] void FailNotANumber(const Frame& at, const char* prefix, const char* symbol,
                                 const char* quantity, const char* unit, double x);
inline void CheckNumber(const Frame& at, double x, const char* symbol, const char* quantity,
                        const char* unit, const char* prefix = kIF97Function) {
  if (std::isnan(x)) FailNotANumber(at, prefix, symbol, quantity, unit, x);
}

// The pressure test of many functions here: p > 611.657 Pa, else the assert "IF97 medium
// function <name> called with too low pressure\np = <p> Pa <= 611.657 Pa (triple point
// pressure)".
inline void CheckTriplePressure(const Frame& at, double p, const char* name) {
  if (!(p > ptriple))
    FailAssert(at, "p > 611.657",
               Message() << "IF97 medium function " << name << " called with too low pressure\np = "
                         << p << " Pa <= " << "611.657" << " Pa (triple point pressure)");
}

// ---------------------------------------------------------------------------------------------
// Series evaluation.
//
// f(a, b) = sum over the rows of n * a^I * b^J, with the partial derivatives a part mask asks
// for. The rows of every table are grouped by I in ascending order, so the sum is formed per
// group: an inner sum over the J of the group, then one multiplication by a^I. The integer
// powers of a and b are formed once per call by repeated multiplication (negative ones from the
// reciprocal), with no call of a power function; the unrolled loop folds the exponents and the
// derivative factors n*J, n*J*(J-1), ... into constants.

enum SeriesPart : unsigned {
  kF = 1u << 0,
  kFa = 1u << 1,
  kFaa = 1u << 2,
  kFaaa = 1u << 3,
  kFb = 1u << 4,
  kFbb = 1u << 5,
  kFbbb = 1u << 6,
  kFab = 1u << 7,
  kFaab = 1u << 8,
  kFabb = 1u << 9,
};
constexpr unsigned kSecondOrder = kF | kFa | kFaa | kFb | kFbb | kFab;
constexpr unsigned kThirdOrder = kSecondOrder | kFaaa | kFbbb | kFaab | kFabb;

struct SeriesValue {
  double f = 0, fa = 0, faa = 0, faaa = 0, fb = 0, fbb = 0, fbbb = 0, fab = 0, faab = 0,
         fabb = 0;
};

// The smallest (sign -1) or largest (sign +1) exponent I or J of a table.
template <typename Table>
constexpr int Extreme(const Table& t, int Term::*exponent, int sign) {
  int m = t[0].*exponent;
  for (const auto& row : t) m = sign * (row.*exponent) > sign * m ? row.*exponent : m;
  return m;
}
template <typename Table>
constexpr bool GroupedByI(const Table& t) {
  for (std::size_t k = 1; k < std::size(t); ++k)
    if (t[k].I < t[k - 1].I) return false;
  return true;
}

// out[e - lo] = x^e for lo <= e <= hi (lo <= 0 <= hi). Negative powers come from 1/x when
// `reciprocal`; otherwise they are only ever multiplied by a zero derivative factor and are 0.
// Four interleaved chains with steps of x^4 keep the latency short.
inline void FillPowers(double x, int lo, int hi, bool reciprocal, double* out) {
  double* zero = out - lo;
  const double x2 = x * x, x4 = x2 * x2;
  const double up[4] = {1, x, x2, x2 * x};
#pragma GCC unroll 64
  for (int e = 0; e <= hi; ++e) zero[e] = e < 4 ? up[e] : zero[e - 4] * x4;
  if (lo < 0) {
    const double r = reciprocal ? 1 / x : 0;
    const double r2 = r * r, r4 = r2 * r2;
    const double down[4] = {1, r, r2, r2 * r};
#pragma GCC unroll 64
    for (int e = -1; e >= lo; --e) zero[e] = e > -4 ? down[-e] : zero[e + 4] * r4;
  }
}

template <unsigned parts>
constexpr int OrderInA() {
  return (parts & kFaaa) ? 3 : (parts & (kFaa | kFaab)) ? 2 : (parts & (kFa | kFab | kFabb)) ? 1 : 0;
}
template <unsigned parts>
constexpr int OrderInB() {
  return (parts & kFbbb) ? 3 : (parts & (kFbb | kFabb)) ? 2 : (parts & (kFb | kFab | kFaab)) ? 1 : 0;
}

// The caller guarantees a != 0 when the table has negative I, and b != 0 for negative J.
template <const auto& table, unsigned parts>
SeriesValue Series(double a, double b) {
  static_assert(GroupedByI(table), "rows must be grouped by I in ascending order");
  constexpr std::size_t N = std::size(table);
  constexpr int da = OrderInA<parts>(), db = OrderInB<parts>();
  constexpr int iMin = Extreme(table, &Term::I, -1), iMax = Extreme(table, &Term::I, 1);
  constexpr int jMin = Extreme(table, &Term::J, -1), jMax = Extreme(table, &Term::J, 1);
  constexpr int aLo = (iMin - da) < 0 ? iMin - da : 0, aHi = iMax > 0 ? iMax : 0;
  constexpr int bLo = (jMin - db) < 0 ? jMin - db : 0, bHi = jMax > 0 ? jMax : 0;
  double A[aHi - aLo + 1], B[bHi - bLo + 1];
  FillPowers(a, aLo, aHi, iMin < 0, A);
  FillPowers(b, bLo, bHi, jMin < 0, B);
  const double* a0 = A - aLo;
  const double* b0 = B - bLo;

  constexpr bool s0 = parts & (kF | kFa | kFaa | kFaaa);
  constexpr bool s1 = parts & (kFb | kFab | kFaab);
  constexpr bool s2 = parts & (kFbb | kFabb);
  constexpr bool s3 = parts & kFbbb;
  SeriesValue v;
  double S0 = 0, S1 = 0, S2 = 0, S3 = 0;
#pragma GCC unroll 64
  for (std::size_t k = 0; k < N; ++k) {
    const int I = table[k].I, J = table[k].J;
    const double n = table[k].n;
    const double* bj = b0 + J;
    if constexpr (s0) S0 += n * bj[0];
    if constexpr (s1) S1 += (n * J) * bj[-1];
    if constexpr (s2) S2 += (n * (J * (J - 1))) * bj[-2];
    if constexpr (s3) S3 += (n * (J * (J - 1) * (J - 2))) * bj[-3];
    if (k + 1 == N || table[k + 1].I != I) {
      const double* ai = a0 + I;
      if constexpr ((parts & kF) != 0) v.f += S0 * ai[0];
      if constexpr ((parts & kFa) != 0) v.fa += (I * S0) * ai[-1];
      if constexpr ((parts & kFaa) != 0) v.faa += ((I * (I - 1)) * S0) * ai[-2];
      if constexpr ((parts & kFaaa) != 0) v.faaa += ((I * (I - 1) * (I - 2)) * S0) * ai[-3];
      if constexpr ((parts & kFb) != 0) v.fb += S1 * ai[0];
      if constexpr ((parts & kFab) != 0) v.fab += (I * S1) * ai[-1];
      if constexpr ((parts & kFaab) != 0) v.faab += ((I * (I - 1)) * S1) * ai[-2];
      if constexpr ((parts & kFbb) != 0) v.fbb += S2 * ai[0];
      if constexpr ((parts & kFabb) != 0) v.fabb += (I * S2) * ai[-1];
      if constexpr ((parts & kFbbb) != 0) v.fbbb += S3 * ai[0];
      S0 = S1 = S2 = S3 = 0;
    }
  }
  return v;
}

// ---------------------------------------------------------------------------------------------
// A series at a fixed b, folded at compile time into a series in a alone: row I of the result
// holds the sum over the rows with that I of n * J*(J-1)*...(J-k+1) * b^(J-k), where k is the
// order of the b-derivative. Used where one variable of an equation is a constant (the enthalpy
// limits on an isotherm, the density on the region-1/3 boundary).

template <const auto& table>
constexpr std::size_t DistinctI() {
  std::size_t count = 0;
  for (std::size_t k = 0; k < std::size(table); ++k)
    if (k == 0 || table[k].I != table[k - 1].I) ++count;
  return count;
}

template <std::size_t M>
struct TermArray {
  Term rows[M];
  constexpr const Term& operator[](std::size_t k) const { return rows[k]; }
  constexpr const Term* begin() const { return rows; }
  constexpr const Term* end() const { return rows + M; }
  static constexpr std::size_t size() { return M; }
};

constexpr double ConstexprPower(double x, int e) {
  double r = 1;
  const double base = e < 0 ? 1 / x : x;
  for (int k = 0; k < (e < 0 ? -e : e); ++k) r *= base;
  return r;
}

template <const auto& table, std::size_t M = DistinctI<table>()>
constexpr TermArray<M> FoldAtB(double b, int order) {
  TermArray<M> out{};
  std::size_t m = 0;
  for (std::size_t k = 0; k < std::size(table); ++k) {
    if (k > 0 && table[k].I != table[k - 1].I) ++m;
    double factor = 1;
    for (int q = 0; q < order; ++q) factor *= table[k].J - q;
    out.rows[m].I = table[k].I;
    out.rows[m].J = 0;
    out.rows[m].n += table[k].n * factor * ConstexprPower(b, table[k].J - order);
  }
  return out;
}

// The ideal-gas part of regions 2 and 5 at a fixed tau: the k-th tau-derivative of
// sum n * tau^J (rows with I = 0).
template <const auto& table>
constexpr double IdealAtTau(double tau, int order) {
  double sum = 0;
  for (const auto& row : table) {
    double factor = 1;
    for (int q = 0; q < order; ++q) factor *= row.J - q;
    sum += row.n * factor * ConstexprPower(tau, row.J - order);
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------
// The region equations in reduced variables, shared by the second- and third-order functions
// and by the functions that need one derivative only. `parts` is kSecondOrder, kThirdOrder,
// kFa (gpi alone) or kFb (gtau alone); fields not asked for stay 0.

struct GibbsDimensionless {
  double g = 0, gpi = 0, gpipi = 0, gpipipi = 0, gtau = 0, gtautau = 0, gtautautau = 0;
  double gpitau = 0, gpitautau = 0, gpipitau = 0;
};

struct HelmholtzDimensionless {
  double f = 0, fdelta = 0, fdeltadelta = 0, fdeltadeltadelta = 0, ftau = 0, ftautau = 0,
         ftautautau = 0;
  double fdeltatau = 0, fdeltadeltatau = 0, fdeltatautau = 0;
};

// Region 1 (pi = p/16.53 MPa, tau = 1386 K/T); tau = 1.222 fails the reciprocal powers.
GibbsDimensionless Region1(double pi, double tau, unsigned parts, const Frame& at);
// Regions 2 and 5 (pi = p/1 MPa, tau = 540 K/T or 1000 K/T); ln(pi) behind its domain test.
GibbsDimensionless Region2(double pi, double tau, unsigned parts, const char* piText,
                           const Frame& at);
GibbsDimensionless Region5(double pi, double tau, unsigned parts, const char* piText,
                           const Frame& at);
// Region 3 (delta = d/322, tau = 647.096 K/T); ln(delta) behind its domain test.
HelmholtzDimensionless Region3(double delta, double tau, bool third, const char* deltaText,
                               const Frame& at);
// The reduced density of region 3: |d|/322, but just below 1 at the critical point itself.
double Region3Delta(double d, double T);

// ---------------------------------------------------------------------------------------------
// Region determination from (p, h), shared by region_ph and the front ends: the front ends
// already hold the saturated-liquid enthalpy (and sometimes the vapour one) of their phase test
// and hand them over instead of having them computed again.

constexpr const char* kRegionPhName =
    "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.region_ph";

// hl_p(p) and hv_p(p), each computed on first use from one saturation temperature, and their
// derivatives along p.
class SaturationEnthalpies {
 public:
  explicit SaturationEnthalpies(double p) : p_(p) {}
  double Liquid(const Frame& at);
  double Vapour(const Frame& at);
  double LiquidSlope(const Frame& at);
  double VapourSlope(const Frame& at);

 private:
  double Temperature(const Frame& at);

  double p_;
  double T_ = 0, liquid_ = 0, vapour_ = 0;
  bool haveT_ = false, haveLiquid_ = false, haveVapour_ = false;
};

// One side of the saturation line for hl_p and hv_p and for SaturationEnthalpies: the
// saturation temperature of the boiling and dew curves at p (their limited pressure), the
// enthalpy at that temperature and its derivative along p (0 where p is limited). `at` is the
// frame of hl_p or hv_p.
double SaturationCurveTemperature(double p, const Frame& at);
double SaturationEnthalpyAt(double p, bool vapour, double T, const Frame& at);
double SaturationEnthalpySlope(double p, bool vapour, double T, const Frame& at);

// Steps after the forced mode and the saturation enthalpies: the phase hint, the range test and
// the placement of the state. `at` is the frame of region_ph.
int RegionPhSteps(double p, double h, int phase, SaturationEnthalpies& sat, const Frame& at);

// The phase test of the pressure-enthalpy front ends followed by the region determination:
// two-phase when hl_p(p) <= h <= hv_p(p) from the triple-point pressure up to the critical
// pressure. A pressure or enthalpy that is not a number ends the call.
int WaterPhRegion(double p, double h, int mode, SaturationEnthalpies& sat, const Frame& at);

// Region 1 without the saturation enthalpy: a state that is certainly liquid water of region 1
// by the test of WaterPhRegion (mode 0), decided from bounds alone. On each octave of pressure
// [2^k Pa, 2^(k+1) Pa) from 1024 Pa up, `hl` lies below hl_p (which rises with p) and `hlower`
// above hlowerofp1 (which rises with p too): an enthalpy between them is above the lower limit
// of region 1 and below the boiling line, so the region test gives 1 and computes nothing
// else. Any other state (NaN included) goes through the test itself.
struct Region1Octave {
  double hl, hlower;  // J/kg
};
constexpr int kRegion1FirstOctave = 10;
constexpr Region1Octave kRegion1Octaves[] = {
    // hl_p(2^k) rounded down and hlowerofp1(2^(k+1)) rounded up, each by a further 1 J/kg.
    {30750, -39},      {75008, -37},     {123119, -32},    {175733, -24},  {233630, -7},
    {297783, 26},      {369424, 93},     {450147, 226},    {542047, 493},  {647951, 1027},
    {771840, 2092},    {919669, 4219},   {1101228, 8452},  {1335497, 16840},
};

inline bool SurelyRegion1(double p, double h) {
  if (!(p < p23min)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &p, sizeof bits);  // sign and exponent: the octave of a positive p
  const std::uint64_t octave = (bits >> 52) - (1023 + kRegion1FirstOctave);
  if (octave >= std::size(kRegion1Octaves)) return false;
  const Region1Octave& o = kRegion1Octaves[octave];
  return h < o.hl && h > o.hlower;
}

// ---------------------------------------------------------------------------------------------
// Properties with first and second derivatives from the third-order records, shared by the
// boundary records of the two-phase derivative and by the single-phase derivative.

using ThermoSysPro::Properties::WaterSteam::Common::GibbsDerivatives3;
using ThermoSysPro::Properties::WaterSteam::Common::HelmholtzDerivatives3;
using ThermoSysPro::Properties::WaterSteam::Common::PhaseBoundaryProperties3;

// Every field of the boundary record from a Gibbs record; the density's division is reported
// with the texts given (its caller's names for p and R T pi gpi).
inline PhaseBoundaryProperties3 GibbsBoundary3(const GibbsDerivatives3& g, const char* densityText,
                                               const char* densityDivisorText, const Frame& at) {
  PhaseBoundaryProperties3 b;
  b.d = Divide(at, g.p, densityText, g.R * g.T * g.pi * g.gpi, densityDivisorText);
  b.h = g.R * g.T * g.tau * g.gtau;
  b.u = g.T * g.R * (g.tau * g.gtau - g.pi * g.gpi);
  b.s = g.R * (g.tau * g.gtau - g.g);
  b.cp = -g.R * g.tau * g.tau * g.gtautau;
  const double a = g.gpi - g.tau * g.gpitau;
  b.cv = g.R * (-g.tau * g.tau * g.gtautau + Divide(at, a * a, "(g.gpi-g.tau*g.gpitau)^2",
                                                     g.gpipi, "g.gpipi"));
  b.pt = -Divide(at, g.p / g.T * a, "g.p/g.T*(g.gpi-g.tau*g.gpitau)", g.gpipi * g.pi,
                 "g.gpipi*g.pi");
  b.pd = -Divide(at, g.R * g.T * g.gpi * g.gpi, "g.R*g.T*g.gpi^2", g.gpipi, "g.gpipi");
  const double v = Divide(at, 1, "1", b.d, "d");
  const double p2 = g.p * g.p;
  b.vt = Divide(at, g.R, "g.R", g.p, "g.p") * (g.pi * g.gpi - g.tau * g.pi * g.gpitau);
  b.vp = Divide(at, g.R * g.T, "g.R*g.T", p2, "g.p^2") * g.pi * g.pi * g.gpipi;
  b.vtt = Divide(at, g.R * g.pi * g.tau, "g.R*g.pi*g.tau", g.p * g.T, "g.p*g.T") * g.tau *
          g.gpitautau;
  b.vtp = Divide(at, g.R * g.pi * g.pi, "g.R*g.pi^2", p2, "g.p^2") *
          (g.gpipi - g.tau * g.gpipitau);
  b.vpp = Divide(at, g.R * g.T * g.pi * g.pi * g.pi, "g.R*g.T*g.pi^3", p2 * g.p, "g.p^3") *
          g.gpipipi;
  b.cpt = Divide(at, g.R * g.tau * g.tau, "g.R*g.tau^2", g.T, "g.T") *
          (2 * g.gtautau + g.tau * g.gtautautau);
  const double ivp3 = Divide(at, 1, "1", b.vp * b.vp * b.vp, "vp3");
  b.ptt = -(b.vtt * b.vp * b.vp - 2 * b.vt * b.vtp * b.vp + b.vt * b.vt * b.vpp) * ivp3;
  b.pdd = -b.vpp * ivp3 * (v * v) * (v * v) - 2 * v * b.pd;
  b.ptd = Divide(at, (b.vtp * b.vp - b.vt * b.vpp) * ivp3, "(vtp*vp-vt*vpp)*ivp3", b.d * b.d,
                 "d^2");
  b.cvt = (b.vp * b.vp * b.vp * b.cpt + b.vp * b.vp * b.vt * b.vt +
           3 * b.vp * b.vp * g.T * b.vt * b.vtt - 3 * b.vtp * b.vp * g.T * b.vt * b.vt +
           g.T * b.vt * b.vt * b.vt * b.vpp) *
          ivp3;
  return b;
}

// pt, pd, cv (signed), pdd, ptt, ptd and cvt of a Helmholtz record, into b.
inline void HelmholtzPressureDerivatives3(const HelmholtzDerivatives3& f,
                                          PhaseBoundaryProperties3& b, const Frame& at) {
  b.cv = f.R * (-f.tau * f.tau * f.ftautau);
  b.pt = f.R * f.d * f.delta * (f.fdelta - f.tau * f.fdeltatau);
  b.pd = f.R * f.T * f.delta * (2 * f.fdelta + f.delta * f.fdeltadelta);
  b.pdd = Divide(at, f.R * f.T * f.delta, "f.R*f.T*f.delta", f.d, "f.d") *
          (2 * f.fdelta + 4 * f.delta * f.fdeltadelta +
           f.delta * f.delta * f.fdeltadeltadelta);
  b.ptt = Divide(at, f.R * f.d * f.delta * f.tau * f.tau, "f.R*f.d*f.delta*f.tau^2", f.T, "f.T") *
          f.fdeltatautau;
  b.ptd = f.R * f.delta *
          (2 * f.fdelta + f.delta * f.fdeltadelta - 2 * f.tau * f.fdeltatau -
           f.delta * f.tau * f.fdeltadeltatau);
  b.cvt = Divide(at, f.R * f.tau * f.tau, "f.R*f.tau^2", f.T, "f.T") *
          (2 * f.ftautau + f.tau * f.ftautautau);
}

}  // namespace if97
