// The f-side face enthalpies of the plate heat exchangers (model/plant/exchanger_faces.h).
#include "model/plant/exchanger_faces.h"

#include "model/plant/families.h"

namespace {

// Computes the six f-side face enthalpies of a plate heat exchanger from its five cell means. A
// constexpr table holds one row of slots and texts per exchanger, and compile-time checks hold its
// texts and slots in place. FaceEnthalpies picks a row, settles the flow direction through a
// relation, solves face 6 and sweeps back to face 1. The results go to W, where the f-side
// balances of ExchangerCellBalances read them, so the faces must be computed first.
struct ExchangerFaces {
  const char* name;
  RelationEntry flowPositive;  // Qcf[1] > 0
  int flow;                    // W: Qcf[1]
  int inletEnthalpy;           // W: Ef.h_vol
  int outletEnthalpy;          // W: Sf.h_vol
  int firstCell;               // X: Hmf[1], the cells k = 1..5 at firstCell + k - 1
  int firstFace;               // W: Hcf[1], the faces j = 1..6 at firstFace + j - 1
  int faceHistory;             // step-history entry of Hcf[6]
  const char* face6Numerator;  // stored cut to 400 characters
  ScalarEquationText face6;
};
// Changing this alone is not enough: the numerator spells out five means, and the row check uses
// the offsets 4 and 5.
constexpr int kCells = 5;

// The model keeps the numerator text of Hcf[6] cut to its first 400 characters.
#define ZEN_REVERSE(E) "(if " E ".Qcf[1] > 0 then 0.0 else 1.0)"
// Only the quoted text is cut, losing the Hmf[2] and Hmf[1] terms; the computation below uses all
// five means.
#define ZEN_FACE6_NUMERATOR(E)                                                              \
  StoredText("(if " E ".Qcf[1] > 0 then  -" E ".Ef.h_vol else  -" E ".Sf.h_vol)+2.0*("     \
             ZEN_REVERSE(E) "*" E ".Hmf[5]-" ZEN_REVERSE(E) "*" E ".Hmf[4]+" ZEN_REVERSE(E) \
             "*" E ".Hmf[3]-" ZEN_REVERSE(E) "*" E ".Hmf[2]+" ZEN_REVERSE(E) "*" E         \
             ".Hmf[1])")
// Named constants at namespace scope, because the table rows keep pointers into their text arrays.
constexpr auto kFace6Numerator1 = ZEN_FACE6_NUMERATOR("EchangeurAPlaques1D1");
constexpr auto kFace6Numerator2 = ZEN_FACE6_NUMERATOR("EchangeurAPlaques1D2");
#define ZEN_FACES(E, k, flow, in, out, cell, face, history, numerator)                       \
  {E, {k, RelationOperator::Greater, E ".Qcf[1] > 0", "(" E ".Qcf[1])-(0)"}, flow, in, out, \
   cell, face, history, numerator.text,                                                     \
   {E ".Hcf[6]", numerator.text,                                                            \
    ZEN_REVERSE(E) "-(if " E ".Qcf[1] > 0 then 1.0 else 0.0)"}}
// By ExchangerFacesId.
constexpr ExchangerFaces kFaces[] = {
    ZEN_FACES("EchangeurAPlaques1D1", 29, 451, 652, 655, 11, 452, 102, kFace6Numerator1),
    ZEN_FACES("EchangeurAPlaques1D2", 17, 738, 939, 942, 21, 739, 9, kFace6Numerator2),
};
#undef ZEN_FACES
#undef ZEN_FACE6_NUMERATOR
#undef ZEN_REVERSE

static_assert(sizeof kFace6Numerator1.text == StoredTextLimit + 1 &&
                  sizeof kFace6Numerator2.text == StoredTextLimit + 1,
              "the stored texts, whole");
// The comparison is exact, so even the double space before a minus sign must survive an edit of
// the macros.
static_assert(
    SameText(kFaces[FacesEchangeur1].face6.numeratorText,
             "(if EchangeurAPlaques1D1.Qcf[1] > 0 then  -EchangeurAPlaques1D1.Ef.h_vol else  "
             "-EchangeurAPlaques1D1.Sf.h_vol)+2.0*((if EchangeurAPlaques1D1.Qcf[1] > 0 then 0.0 "
             "else 1.0)*EchangeurAPlaques1D1.Hmf[5]-(if EchangeurAPlaques1D1.Qcf[1] > 0 then 0.0 "
             "else 1.0)*EchangeurAPlaques1D1.Hmf[4]+(if EchangeurAPlaques1D1.Qcf[1] > 0 then 0.0 "
             "else 1.0)*EchangeurAPlaques1D1.Hmf[3]-(if EchangeurAPlaques1D1.Qcf[1] ...") &&
        SameText(kFaces[FacesEchangeur2].face6.numeratorText,
                 "(if EchangeurAPlaques1D2.Qcf[1] > 0 then  -EchangeurAPlaques1D2.Ef.h_vol else  "
                 "-EchangeurAPlaques1D2.Sf.h_vol)+2.0*((if EchangeurAPlaques1D2.Qcf[1] > 0 then "
                 "0.0 else 1.0)*EchangeurAPlaques1D2.Hmf[5]-(if EchangeurAPlaques1D2.Qcf[1] > 0 "
                 "then 0.0 else 1.0)*EchangeurAPlaques1D2.Hmf[4]+(if EchangeurAPlaques1D2.Qcf[1] "
                 "> 0 then 0.0 else 1.0)*EchangeurAPlaques1D2.Hmf[3]-(if "
                 "EchangeurAPlaques1D2.Qcf[1] ...") &&
        SameText(kFaces[FacesEchangeur1].face6.denominatorText,
                 "(if EchangeurAPlaques1D1.Qcf[1] > 0 then 0.0 else 1.0)-(if "
                 "EchangeurAPlaques1D1.Qcf[1] > 0 then 1.0 else 0.0)") &&
        SameText(kFaces[FacesEchangeur1].face6.name, "EchangeurAPlaques1D1.Hcf[6]") &&
        SameText(kFaces[FacesEchangeur1].flowPositive.relationText,
                 "EchangeurAPlaques1D1.Qcf[1] > 0") &&
        SameText(kFaces[FacesEchangeur1].flowPositive.crossingText,
                 "(EchangeurAPlaques1D1.Qcf[1])-(0)") &&
        SameText(kFaces[FacesEchangeur2].flowPositive.crossingText,
                 "(EchangeurAPlaques1D2.Qcf[1])-(0)"),
    "face texts");
static_assert(AllOf(kFaces,
                    [](const ExchangerFaces& e) {
                      // Offsets 4 and 5 test the last slot of each run, for example X[25] and
                      // W[744] for the second exchanger.
                      return IsAuxiliary(e.flow) && IsAuxiliary(e.inletEnthalpy) &&
                             IsAuxiliary(e.outletEnthalpy) && IsValid(XRef(e.firstCell + 4)) &&
                             IsAuxiliary(e.firstFace + 5) && e.faceHistory >= 0 &&
                             e.faceHistory < ModelHistoryCount;
                    }),
              "face row");

}  // namespace

void FaceEnthalpies(ExchangerFacesId id, double* stored, ModelInstanceData* data,
                    const double* X, double* W, double* Z, const int* IUSER) {
  const ExchangerFaces& e = kFaces[id];
  const double* Hmf = X + e.firstCell - 1;  // Hmf[k], k = 1..5
  // Hcf[0] would be the slot of Qcf[1] in both rows (451 and 738), so nothing may write below
  // index 1.
  double* Hcf = W + e.firstFace - 1;        // Hcf[j], j = 1..6
  double* t = stored;
  t[FaceFlowPositive] =
      AsReal(EvaluateRelation(data, Z, IUSER, e.flowPositive, W[e.flow], 0) != 0);
  // Every later choice uses this flag, not the sign of W[e.flow], so numerator and denominator
  // agree even when the flow has changed sign between events.
  const bool positive = IsTrue(t[FaceFlowPositive]);
  t[FaceReverse] = positive ? 0.0 : 1.0;
  // The products are not skipped when a is 0.0: an infinite or NaN mean still makes the numerator
  // NaN.
  t[FacePair54] = t[FaceReverse] * Hmf[5] - t[FaceReverse] * Hmf[4];
  t[FaceTerm3] = t[FaceReverse] * Hmf[3];
  // For reverse flow this makes the sweep end on the outlet's enthalpy. With all means 100 and
  // Sf.h_vol 90, Hcf[6] = -90 + 2 * 100 = 110, and the faces alternate 90, 110 down to Hcf[1] =
  // 90.
  const double numerator =
      (positive ? -W[e.inletEnthalpy] : -W[e.outletEnthalpy]) +
      2.0 * (((t[FacePair54] + t[FaceTerm3]) - t[FaceReverse] * Hmf[2]) +
             t[FaceReverse] * Hmf[1]);
  // Either -1 or 1, never 0; for a positive flow the two minus signs cancel and leave Ef.h_vol.
  const double denominator = t[FaceReverse] - (positive ? 1.0 : 0.0);
  ScalarEquation(Hcf[kCells + 1], data->named.stepHistory[e.faceHistory], numerator,
                 denominator, ScalarForm::Singular, e.face6, data, IUSER);
  // Each cell mean is the average of its two faces, so Hcf[j] = 2 Hmf[j] - Hcf[j+1]. The loop must
  // run downwards, after Hcf[6] is solved.
  for (int j = kCells; j >= 1; --j) Hcf[j] = -2.0 * (0.5 * Hcf[j + 1] - Hmf[j]);
}
