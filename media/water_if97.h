// Water and steam after the IAPWS Industrial Formulation 1997 (IAPWS-IF97): region equations,
// saturation line, backward equations, region boundaries and determination, inverse
// iterations, property records, transport properties and the property derivatives.
//
// Every function carries the Modelica path of its compiled function as C++ namespaces and keeps
// the error texts of that function. Failures end the model call through the runtime's error
// path (ModelError); nothing here returns an error code. None of the functions keeps state or
// allocates. The trailing `caller` argument is for calls between these functions (it names the
// calling function in an error report); code outside this folder leaves it out.
#pragma once

#include "media/fluid_record.h"

namespace if97 {
struct Frame;
}

namespace ThermoSysPro::Properties::WaterSteam::Common {

// Region 1, 2 and 5 Gibbs equation: gamma = g/(R T) and its derivatives by pi and tau.
struct GibbsDerivatives {
  double p = 0, T = 0, R = 0, pi = 0, tau = 0;
  double g = 0, gpi = 0, gpipi = 0, gtau = 0, gtautau = 0, gtaupi = 0;
};

// Region 3 Helmholtz equation: phi = f/(R T) and its derivatives by delta and tau.
struct HelmholtzDerivatives {
  double d = 0, T = 0, R = 0, delta = 0, tau = 0;
  double f = 0, fdelta = 0, fdeltadelta = 0, ftau = 0, ftautau = 0, fdeltatau = 0;
};

// The same with every third derivative (note the order of the mixed third derivatives).
struct GibbsDerivatives3 {
  double p = 0, T = 0, R = 0, pi = 0, tau = 0;
  double g = 0, gpi = 0, gpipi = 0, gpipipi = 0, gtau = 0, gtautau = 0, gtautautau = 0;
  double gpitau = 0, gpitautau = 0, gpipitau = 0;
};

struct HelmholtzDerivatives3 {
  double d = 0, T = 0, R = 0, delta = 0, tau = 0;
  double f = 0, fdelta = 0, fdeltadelta = 0, fdeltadeltadelta = 0, ftau = 0, ftautau = 0,
         ftautautau = 0;
  double fdeltatau = 0, fdeltadeltatau = 0, fdeltatautau = 0;
};

// One side of the saturation line from the boiling or the dew curve.
struct SaturationCurveProperties {
  double R = 0, T = 288.15, d = 0, h = 0, s = 0, cp = 0, cv = 0, dpT = 0, pt = 0, pd = 0,
         vt = 0, vp = 0;
};

// The property record of the pressure-temperature front end (no temperature field).
struct FluidPropertiesPT {
  double d = 0, h = 0, u = 0, s = 0, cp = 0, ddTp = 0, ddpT = 0, dupT = 0, duTp = 0, x = 0;
};

// One side of the saturation line, as the two-phase record uses it.
struct PhaseBoundaryProperties {
  double d = 0, h = 0, u = 0, s = 0, cp = 0, cv = 0, pt = 0, pd = 0;
};

// The same with the first and second derivatives that the two-phase derivative needs.
struct PhaseBoundaryProperties3 {
  double T = 288.15, spare = 0;
  double d = 0, h = 0, u = 0, s = 0, cp = 0, cv = 0, pt = 0, pd = 0;
  double cvt = 0, cpt = 0, ptt = 0, pdd = 0, ptd = 0, vt = 0, vp = 0, vtt = 0, vpp = 0, vtp = 0;
};

FluidPropertiesPh gibbsToProps_ph(const GibbsDerivatives& g, const if97::Frame* caller = nullptr);
FluidPropertiesPT gibbsToProps_pT(const GibbsDerivatives& g, const if97::Frame* caller = nullptr);
FluidPropertiesPh helmholtzToProps_ph(const HelmholtzDerivatives& f,
                                      const if97::Frame* caller = nullptr);
FluidPropertiesPT helmholtzToProps_pT(const HelmholtzDerivatives& f,
                                      const if97::Frame* caller = nullptr);
PhaseBoundaryProperties gibbsToBoundaryProps(const GibbsDerivatives& g,
                                             const if97::Frame* caller = nullptr);
PhaseBoundaryProperties helmholtzToBoundaryProps(const HelmholtzDerivatives& f,
                                                 const if97::Frame* caller = nullptr);
double cv2Phase(const PhaseBoundaryProperties& liq, const PhaseBoundaryProperties& vap, double x,
                double T, double p, const if97::Frame* caller = nullptr);
FluidPropertiesPh water_ph_r4(double p, double h, const if97::Frame* caller = nullptr);
PhaseBoundaryProperties3 gibbsToBoundaryProps3rd(const GibbsDerivatives3& g,
                                                 const if97::Frame* caller = nullptr);
PhaseBoundaryProperties3 helmholtzToBoundaryProps3rd(const HelmholtzDerivatives3& f,
                                                     const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::Common

namespace ThermoSysPro::Properties::Common {

struct NewtonDerivativesPT {
  double p = 0, pd = 0;
};

struct NewtonDerivativesPh {
  double p = 0, h = 0, pd = 0, pt = 0, hd = 0, ht = 0;
};

NewtonDerivativesPT Helmholtz_pT(const WaterSteam::Common::HelmholtzDerivatives& f,
                                 const if97::Frame* caller = nullptr);
NewtonDerivativesPh Helmholtz_ph(const WaterSteam::Common::HelmholtzDerivatives& f,
                                 const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::Common

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic {

using Common::GibbsDerivatives;
using Common::GibbsDerivatives3;
using Common::HelmholtzDerivatives;
using Common::HelmholtzDerivatives3;

// Fundamental equations (p in Pa, T in K, d in kg/m3).
GibbsDerivatives g1(double p, double T, const if97::Frame* caller = nullptr);
GibbsDerivatives g2(double p, double T, const if97::Frame* caller = nullptr);
GibbsDerivatives g5(double p, double T, const if97::Frame* caller = nullptr);
HelmholtzDerivatives f3(double d, double T, const if97::Frame* caller = nullptr);
GibbsDerivatives3 g1L3(double p, double T, const if97::Frame* caller = nullptr);
GibbsDerivatives3 g2L3(double p, double T, const if97::Frame* caller = nullptr);
GibbsDerivatives3 g5L3(double p, double T, const if97::Frame* caller = nullptr);
HelmholtzDerivatives3 f3L3(double d, double T, const if97::Frame* caller = nullptr);

// Saturation line.
double psat(double T, const if97::Frame* caller = nullptr);
double tsat(double p, const if97::Frame* caller = nullptr);
double dptofT(double T, const if97::Frame* caller = nullptr);

// Backward equations.
double tph1(double p, double h, const if97::Frame* caller = nullptr);
double tph2(double p, double h, const if97::Frame* caller = nullptr);
double h3ab_p(double p, const if97::Frame* caller = nullptr);
double T3a_ph(double p, double h, const if97::Frame* caller = nullptr);
double T3b_ph(double p, double h, const if97::Frame* caller = nullptr);
double v3a_ph(double p, double h, const if97::Frame* caller = nullptr);
double v3b_ph(double p, double h, const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions {

using Common::SaturationCurveProperties;

SaturationCurveProperties boilingcurve_p(double p, const if97::Frame* caller = nullptr);
SaturationCurveProperties dewcurve_p(double p, const if97::Frame* caller = nullptr);
double hvl_p(double p, const SaturationCurveProperties& bpro,
             const if97::Frame* caller = nullptr);
double hl_p(double p, const if97::Frame* caller = nullptr);
double hv_p(double p, const if97::Frame* caller = nullptr);
double hl_p_R4b(double p, const if97::Frame* caller = nullptr);
double hv_p_R4b(double p, const if97::Frame* caller = nullptr);
double rhol_p_R4b(double p, const if97::Frame* caller = nullptr);
double rhov_p_R4b(double p, const if97::Frame* caller = nullptr);
double d1n(double p, double T, const if97::Frame* caller = nullptr);
double d2n(double p, double T, const if97::Frame* caller = nullptr);
double rhol_T(double T, const if97::Frame* caller = nullptr);
double rhov_T(double T, const if97::Frame* caller = nullptr);
double boundary23ofT(double T, const if97::Frame* caller = nullptr);
double boundary23ofp(double p, const if97::Frame* caller = nullptr);
double hlowerofp1(double p, const if97::Frame* caller = nullptr);
double hupperofp1(double p, const if97::Frame* caller = nullptr);
double hlowerofp2(double p, const if97::Frame* caller = nullptr);
double hupperofp2(double p, const if97::Frame* caller = nullptr);
double hlowerofp5(double p, const if97::Frame* caller = nullptr);
double hupperofp5(double p, const if97::Frame* caller = nullptr);

// Region numbers: 1 to 5 (4 two-phase), -1 outside the range of validity, -2 in the region-5
// enthalpy range where region 5 is not admitted; a mode other than 0 is returned as the region.
// phase: 2 the state is known to be two-phase, 1 single-phase, anything else unknown.
int region_ph(double p, double h, int phase, int mode, const if97::Frame* caller = nullptr);
int region_pT(double p, double T, int mode, const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic {

double hofpT1(double p, double T, const if97::Frame* caller = nullptr);
double hofpT2(double p, double T, const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Inverses {

// Results of the iterations; error is 0 whenever they return (a failure ends the call).
struct Dofpt3Result {
  double d = 0;
  int error = 0;
};
struct Dtofph3Result {
  double d = 0, T = 0;
  int error = 0;
};
struct Tofph5Result {
  double T = 0;
  int error = 0;
};
struct FixdTResult {
  double d = 0, T = 0;
};

double dofp13(double p, const if97::Frame* caller = nullptr);
double dofp23(double p, const if97::Frame* caller = nullptr);
Dofpt3Result dofpt3(double p, double T, double delp, const if97::Frame* caller = nullptr);
Dtofph3Result dtofph3(double p, double h, double delp, double delh,
                      const if97::Frame* caller = nullptr);
FixdTResult fixdT(double d, double T, const if97::Frame* caller = nullptr);
Tofph5Result tofph5(double p, double h, double reldh, const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Inverses

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport {

// d in kg/m3, T in K; the _derf functions take one seed per input.
double visc_dT(double d, double T, const if97::Frame* caller = nullptr);
double visc_dT_derf(double d, double T, double d_der, double T_der,
                    const if97::Frame* caller = nullptr);
double cond_industrial_dT(double d, double T, const if97::Frame* caller = nullptr);
double cond_industrial_dT_derf(double d, double T, double d_der, double T_der,
                               const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport

namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ {

// The property record at pressure p (Pa) and specific enthalpy h (J/kg); mode 0 lets the
// region follow from (p, h), another value forces it.
FluidPropertiesPh Water_Ph(double p, double h, int mode, const if97::Frame* caller = nullptr);
Common::FluidPropertiesPT Water_PT(double p, double T, int mode,
                                   const if97::Frame* caller = nullptr);
// The specific enthalpy (J/kg) at pressure p (Pa) and temperature T (K).
double SpecificEnthalpy_PT(double p, double T, int mode, const if97::Frame* caller = nullptr);
double DynamicViscosity_rhoT(double d, double T, const if97::Frame* caller = nullptr);
// The directional derivative of Water_Ph along the seeds (p_der, h_der).
FluidPropertiesPh Water_Ph_der(double p, double h, int mode, double p_der, double h_der,
                               const if97::Frame* caller = nullptr);

}  // namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ
