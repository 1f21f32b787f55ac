// The law of the pipe pressure losses inside the initial systems: the mean pressure, the
// flow-direction relation that picks the upstream enthalpy, the property record at mean
// pressure and upstream enthalpy with its checks, the density, the friction and the total
// pressure difference
//   total = khi s(Q) / (2 A^2 d) + 9.80665 d dz,  s(Q) = Q |Q| above eps, else Q eps
// (the same law as the network solve's below, on the same values),
// and, in the second pass, the record's remaining fields in pro. One constexpr table of the
// members; each statement group is one function called on one member, so that each caller
// keeps its own order (a mean pressure before or after the relation, the flows between).
//
// Eight helper values per member, HelperVar[b] to HelperVar[b + 7], are read by the residuals
// and the analytic Jacobian: the relation's truth, |Q|, the flag |Q| > eps, khi s(Q), A^2,
// 2 A^2 d, its inverse and the altitude difference.
//
// The network solve's pressure losses (kNetworkLosses) run the same friction law, then give
// the pressure at one end from the known pressure at the other, and the fluid's record at
// their mean pressure; their density pro.d is an unknown of the solve and ends in the
// residual pro.d - the record's d.
//   properties:  Pm = (P1 + P2) / 2, the record and its copies (T, not d)
// The law's values lie at fixed places of the record for the network's Jacobian.
#pragma once

#include "model/kit/jacobian_chain.h"
#include "model/kit/model_data.h"
#include "model/kit/property_record.h"
#include "model/plant/component_properties.h"
#include "model/plant/families.h"

// A connector's upstream value chosen by the direction of its flow: the relation (flow > 0,
// or as the row gives it) with its truth kept as 0.0 or 1.0 in HelperVar[truth], and the
// target taking whenTrue while it holds, else whenFalse. Between events the relation keeps
// the side decided at the last event, while its indicators follow the flow.
struct UpstreamChoice {
  RelationEntry relation;
  int flow;    // W: the relation's left side; the right side is 0
  int truth;   // HelperVar
  int target;  // W
  VariableRef whenTrue;
  VariableRef whenFalse;
};
constexpr bool IsValidChoice(const UpstreamChoice& c) {
  return c.relation.k >= 1 && c.relation.k <= ModelRelationCount && IsAuxiliary(c.flow) &&
         c.truth >= 0 && IsAuxiliary(c.target) && IsValid(c.whenTrue) && IsValid(c.whenFalse) &&
         c.whenTrue.array != ModelArray::F && c.whenFalse.array != ModelArray::F;
}
void ChooseUpstream(const UpstreamChoice& c, ModelInstanceData* data, const double* X,
                    double* W, double* Z, const int* IUSER);

#define ZEN_FLOW_GREATER_ZERO(k, Q) {k, RelationOperator::Greater, Q " > 0", "(" Q ")-(0)"}

// pro's copies in the second pass: x .. u, then T.
constexpr int LossSecondPassCopies = 9;
constexpr int LossLeadingCopies = 8;

struct LossLaw {
  LossId id;
  int meanPressure;         // W: Pm
  int ports[2];             // W: the two port pressures; Pm is their mean
  const char* meanPressureText;
  UpstreamChoice direction;  // Q > 0 picks h, the upstream enthalpy; its truth at HelperVar[b]
  int mode;                 // W
  int fluid;                // DP
  int record;               // N: the record temporary at HelperVar[107212 + 10 N]
  int properties;           // W: pro, ten fields T .. x
  int eps;                  // DP
  int helper;               // b
  int friction;             // W
  int altitudes[2];         // DP: the second port's, the first port's
  int total;                // W
  const char* callText;
  const char* divisionText;       // "2.0*(P.A^2*P.pro.d)"
  FieldCheck recordChecks[6];     // the record: x, cp, s, u, T, d
  AttributeBounds densityBounds;  // pro.d
  FieldCopy secondPass[LossSecondPassCopies];  // pro from the record: x, duhp .. ddhp, cp, s, u, T
};

// The values of the friction law, in this order wherever they are kept.
enum LossValue : int {
  LossAbsFlow,     // |Q|
  LossAboveEps,    // 1.0 when |Q| > eps (strictly), else 0.0
  LossKhiSquare,   // khi s(Q)
  LossAreaSquare,  // A^2
  LossDivisor,     // 2 A^2 d
  LossInverse,     // its inverse
  LossAltitude,    // the altitude difference, second port's minus first port's
  LossValueCount
};

// The friction law's terms in the Jacobian chains, from its values v: khi s(Q) A^2,
// (2 A^2 d)^2, and k s'(Q) by the stored test and |Q|.
inline double LossAreaProduct(const double* v) { return v[LossKhiSquare] * v[LossAreaSquare]; }
inline double LossDivisorSquare(const double* v) { return v[LossDivisor] * v[LossDivisor]; }
inline double LossFlowSlope(const double* v, double k, double Q, double eps) {
  return k * RegularisedSquareDerivative(v[LossAboveEps], v[LossAbsFlow], Q, eps);
}

// The friction law on the values v (laid out as LossValue): the values from Q, eps, the
// pipe's khi and A, the density and the two altitudes, then the friction and total pressure
// differences.
struct LossTerms {
  double Q, eps, density, secondAltitude, firstAltitude;
};
void LossFrictionLaw(const PressureLoss& pipe, const LossTerms& t, const char* divisionText,
                     double* v, double* W, int friction, int total);

// The helper values of a member of the initial systems, from HelperVar[b]: the relation's
// truth (0.0 or 1.0), then the friction law's values.
enum LossHelper : int { LossFlowsForward, LossLawValues, LossHelperCount = 1 + LossValueCount };

#define ZEN_LOSS_RECORD_CHECKS(R)                                                            \
  {{FieldX, ZEN_BOUNDS_X(R)}, {FieldCp, ZEN_BOUNDS_CP(R)}, {FieldS, ZEN_BOUNDS_S(R)},      \
   {FieldU, ZEN_BOUNDS_U(R)}, {FieldT, ZEN_BOUNDS_T(R)},   {FieldD, ZEN_BOUNDS_D(R)}}
// pro from the record in the order x, duhp, duph, ddph, ddhp, cp, s, u, then T or d.
#define ZEN_PRO_COPIES(P)                                                                    \
  {FieldX, false, ZEN_BOUNDS_X(P)},   {FieldDuhp, false, {}}, {FieldDuph, false, {}},          \
      {FieldDdph, false, {}},         {FieldDdhp, false, {}}, {FieldCp, false, ZEN_BOUNDS_CP(P)}, \
      {FieldS, false, ZEN_BOUNDS_S(P)}, {FieldU, false, ZEN_BOUNDS_U(P)}
// P the member, N its record, Q and H the names of its flow and upstream enthalpy.
#define ZEN_LOSS_LAW(P, N, Q, H, pm, first, second, k, flow, h, hTrue, hFalse, mode, fluid,   \
                     rec, pro, eps, b, friction, z2, z1, total)                        \
  {P, pm, {first, second}, #P ".Pm >= 0.0", {ZEN_FLOW_GREATER_ZERO(k, Q), flow, b, h, hTrue,   \
   hFalse}, mode, fluid, N, pro, eps, b, friction, {z2, z1}, total,                     \
   "ThermoSysPro.Properties.Fluid.Ph(" #P ".Pm, " H ", " #P ".mode, " #P ".fluid)",           \
   "2.0*(" #P ".A^2*" #P ".pro.d)", ZEN_LOSS_RECORD_CHECKS(#P ".pro_rec2." #N "_"),            \
   ZEN_BOUNDS_D(#P ".pro"), {ZEN_PRO_COPIES(#P ".pro"), {FieldT, false, ZEN_BOUNDS_T(#P ".pro")}}}
inline constexpr LossLaw kLossLaws[] = {
    ZEN_LOSS_LAW(PerteDP1, 101, "PerteDP1.Q", "PerteDP1.h", 55, 57, 60, 32, 51, 56, XRef(41),
                 XRef(27), 43, 12, 101, 63, 13, 253, 49, 11, 10, 50),
    ZEN_LOSS_LAW(PerteDP2, 135, "VolumeC2.Cs.Q", "VolumeC2.Cs.h", 2349, 182, 57, 18, 201, 202,
                 WRef(2331), XRef(41), 2338, 1030, 135, 2354, 1031, 53, 2344, 1029, 1028, 2345),
    ZEN_LOSS_LAW(PerteDP4, 107, "VolumeD2.Ce.Q", "VolumeD2.Ce.h", 384, 98, 149, 20, 162, 163,
                 XRef(5), XRef(3), 373, 90, 107, 389, 91, 69, 379, 89, 88, 380),
    ZEN_LOSS_LAW(PerteDP5, 131, "VolumeA1.Ce1.Q", "VolumeA1.Ce1.h", 1277, 979, 10, 33, 13, 14,
                 XRef(26), XRef(0), 1266, 761, 131, 1282, 762, 261, 1272, 760, 759, 1273),
    ZEN_LOSS_LAW(PerteDP6, 132, "PerteDP6.Q", "PerteDP6.h", 1308, 57, 1312, 19, 1304, 1309,
                 XRef(41), XRef(46), 1296, 771, 132, 1315, 772, 61, 1302, 770, 769, 1303),
    ZEN_LOSS_LAW(PerteDP7, 208, "VolumeC3.Cs.Q", "VolumeC3.Cs.h", 1452, 142, 1455, 44, 1430, 1431,
                 XRef(38), XRef(46), 1441, 809, 208, 1458, 810, 1814, 1447, 808, 807, 1448),
    ZEN_LOSS_LAW(PerteDP8, 133, "VolumeA1.Ce2.Q", "VolumeA1.Ce2.h", 1483, 1484, 10, 21, 17, 18,
                 XRef(46), XRef(0), 1472, 819, 133, 1489, 820, 77, 1478, 818, 817, 1479),
};
#undef ZEN_LOSS_LAW
#undef ZEN_LOSS_RECORD_CHECKS

// The helper index of field f of record N.
constexpr int RecordHelper(int record, int field = 0) {
  return RecordTemporaryBaseHelperVar + 10 * record + field;
}
constexpr bool IsRecordNumber(int record) {
  return record >= 0 && HelperVarBaseMID + RecordHelper(record, RecordFieldCount - 1) <
                            HelperStoreEndMID;
}

constexpr bool IsValidLossLaw(const LossLaw& p) {
  return IsAuxiliary(p.meanPressure) && IsAuxiliary(p.ports[0]) && IsAuxiliary(p.ports[1]) &&
         IsValidChoice(p.direction) && p.direction.truth == p.helper + LossFlowsForward &&
         IsAuxiliary(p.mode) && IsParameter(p.fluid) &&
         IsRecordNumber(p.record) && IsAuxiliary(p.properties) &&
         IsAuxiliary(p.properties + RecordFieldCount - 1) && IsParameter(p.eps) &&
         p.helper >= 0 &&
         p.helper + LossHelperCount <= RecordHelper(0) && IsAuxiliary(p.friction) &&
         IsParameter(p.altitudes[0]) && IsParameter(p.altitudes[1]) && IsAuxiliary(p.total);
}
// No two members share a helper value, a record or a relation; the table is in LossId order.
constexpr bool LossLawsApart() {
  constexpr int n = static_cast<int>(sizeof(kLossLaws) / sizeof(kLossLaws[0]));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const LossLaw& a = kLossLaws[i];
      const LossLaw& b = kLossLaws[j];
      if (!(a.id < b.id)) return false;
      if (a.helper < b.helper + LossHelperCount && b.helper < a.helper + LossHelperCount)
        return false;
      if (a.record == b.record || a.direction.relation.k == b.direction.relation.k) return false;
    }
  return true;
}
static_assert(AllOf(kLossLaws, IsValidLossLaw), "pressure-loss law out of range");
static_assert(LossLawsApart(), "pressure-loss laws share a place");

// The member's row (PerteDP3 has none: its law is part of the tank outlet's system).
constexpr const LossLaw& LossLawOf(LossId id) { return kLossLaws[id < PerteDP3 ? id : id - 1]; }
static_assert(LossLawOf(PerteDP1).id == PerteDP1 && LossLawOf(PerteDP8).id == PerteDP8,
              "pressure-loss rows");

// Pm := 0.5 (first port + second port), then "P.Pm >= 0.0".
void LossMeanPressure(const LossLaw& p, double* W);
// The flow-direction relation on Q against 0 (its truth kept in HelperVar[b]) and h := the
// upstream enthalpy it selects.
void LossFlowDirection(const LossLaw& p, ModelInstanceData* data, const double* X, double* W,
                       double* Z, const int* IUSER);
// From the property call on: the record at (Pm, h) with its checks, pro.d with its checks,
// and the friction and total pressure differences through the helper values.
void LossFriction(const LossLaw& p, ModelInstanceData* data, double* W, const double* DP);
// The whole first pass in its usual order: mean pressure, relation, law.
void LossFirstPass(const LossLaw& p, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER);
// The second pass: pro's other fields from the record, x first and T last (d was copied in
// the first pass); copies first .. last - 1 of the nine, for a member whose T comes later.
void LossSecondPass(const LossLaw& p, ModelInstanceData* data, double* W, int first = 0,
                    int last = LossSecondPassCopies);

static_assert(SameText(LossLawOf(PerteDP2).callText,
                       "ThermoSysPro.Properties.Fluid.Ph(PerteDP2.Pm, VolumeC2.Cs.h, PerteDP2.mode, "
                       "PerteDP2.fluid)") &&
                  SameText(LossLawOf(PerteDP2).recordChecks[5].bounds.minText,
                           "PerteDP2.pro_rec2.135_.d >= 1E-009") &&
                  SameText(LossLawOf(PerteDP4).recordChecks[1].bounds.maxText,
                           "PerteDP4.pro_rec2.107_.cp <= 1E+060") &&
                  SameText(LossLawOf(PerteDP8).secondPass[7].bounds.minText,
                           "PerteDP8.pro.u >= -100000000.0") &&
                  SameText(LossLawOf(PerteDP7).divisionText, "2.0*(PerteDP7.A^2*PerteDP7.pro.d)") &&
                  SameText(LossLawOf(PerteDP6).direction.relation.crossingText, "(PerteDP6.Q)-(0)"),
              "pressure-loss texts");

// ---- The pressure losses of the network solve ---------------------------------------------

struct NetworkLoss {
  LossId loss;          // khi and A from the pipe's constants
  int flow;             // W: Q
  int eps;              // DP
  int z1, z2;           // DP: the altitudes of C1 and C2
  int friction, total;  // W
  int known;            // W: the pressure at the known end
  int computed;         // W: the pressure at the other end
  bool computesInlet;   // the computed end is C1
  int values;           // MID: the friction law's values
  const char* divisionText;  // "2.0*(PerteDP1.A^2*PerteDP1.pro.d)"
  const char* computedMin;   // "PerteDP1.C1.P >= 0.0"
  ComponentProperties properties;
};

enum NetworkLossId { NetPerteDP1, NetPerteDP2, NetPerteDP6, NetPerteDP4, NetPerteDP8, NetPerteDP5 };

#define ZEN_NETWORK_LOSS(P, LOSS, Q, EPS, Z1, Z2, FR, TOT, KNOWN, COMP, INLET, MID, CNAME, PM, \
                         H, HNAME, MODE, FLUID, PRO, M, REC)                                   \
  {LOSS, Q, EPS, Z1, Z2, FR, TOT, KNOWN, COMP, INLET, MID,                                     \
   "2.0*(" P ".A^2*" P ".pro.d)", CNAME " >= 0.0",                                             \
   {PM, H, MODE, FLUID, PRO, M, P ".Pm >= 0.0",                                                \
    "ThermoSysPro.Properties.Fluid.Ph(" P ".Pm, " HNAME ", " P ".mode, " P ".fluid)",          \
    ZEN_COMPONENT_CHECKS(P, REC)}}
inline constexpr NetworkLoss kNetworkLosses[] = {
    ZEN_NETWORK_LOSS("PerteDP1", PerteDP1, 51, 13, 10, 11, 49, 50, 60, 57, true, 22757,
                     "PerteDP1.C1.P", 55, WRef(56), "PerteDP1.h", 43, 12, 63, 21, "47"),
    ZEN_NETWORK_LOSS("PerteDP2", PerteDP2, 201, 1031, 1028, 1029, 2344, 2345, 57, 182, true,
                     22764, "VolumeC2.P", 2349, WRef(202), "VolumeC2.Cs.h", 2338, 1030, 2354, 5,
                     "31"),
    ZEN_NETWORK_LOSS("PerteDP6", PerteDP6, 1304, 772, 769, 770, 1302, 1303, 57, 1312, false,
                     22771, "PerteDP6.C2.P", 1308, WRef(1309), "PerteDP6.h", 1296, 771, 1315, 6,
                     "32"),
    ZEN_NETWORK_LOSS("PerteDP4", PerteDP4, 162, 91, 88, 89, 379, 380, 149, 98, true, 22778,
                     "VanneUtil.C2.P", 384, WRef(163), "VolumeD2.Ce.h", 373, 90, 389, 8, "34"),
    ZEN_NETWORK_LOSS("PerteDP8", PerteDP8, 17, 820, 817, 818, 1478, 1479, 10, 1484, true, 22812,
                     "PerteDP8.C1.P", 1483, WRef(18), "VolumeA1.Ce2.h", 1472, 819, 1489, 16,
                     "42"),
    ZEN_NETWORK_LOSS("PerteDP5", PerteDP5, 13, 762, 759, 760, 1272, 1273, 10, 979, true, 22819,
                     "VolumeC1.P", 1277, WRef(14), "VolumeA1.Ce1.h", 1266, 761, 1282, 17, "43"),
};
#undef ZEN_NETWORK_LOSS

// The friction loss, the total loss and the pressure at the computed end.
void NetworkLossFriction(const NetworkLoss& l, ModelInstanceData* data, double* W,
                         const double* DP);
// Pm, the record and the copies x, duhp, duph, ddph, ddhp, cp, s, u and T.
void NetworkLossProperties(const NetworkLoss& l, ModelInstanceData* data, const double* X,
                           double* W, const double* DP);
