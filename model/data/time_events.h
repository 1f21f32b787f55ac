// The time-event conditions of the model, time >= trans of a pulse (IMP) or delay (TEX)
// element of the command logic, by their index into named.timeEventReached. The element's
// trans variable is given beside each. Indices 0, 8 and 9 belong to no condition and stay 0.
//
// The heat-input step of SourceC1 (time >= its step time DP[1002]) is not among them: its flag
// is the word named.heatStepActive, and index 2 is CmdPompes.STPO1.TPL.IMP2.
#pragma once

#include "model/kit/model_data.h"

// CmdPompes.STPO1
constexpr int TimeEventStpo1TplImp1 = 1;     // CmdPompes.STPO1.TPL.IMP1 (W[1828])
constexpr int TimeEventStpo1TplImp2 = 2;     // CmdPompes.STPO1.TPL.IMP2 (W[1833])
constexpr int TimeEventStpo1Imp1 = 6;        // CmdPompes.STPO1.IMP1 (W[1887])
constexpr int TimeEventStpo1Pompe1Tex1 = 7;  // CmdPompes.STPO1.POPompe1.TEX1 (W[1858])
constexpr int TimeEventStpo1Tex4 = 26;       // CmdPompes.STPO1.TEX4 (W[1789])
constexpr int TimeEventStpo1Tex5 = 34;       // CmdPompes.STPO1.TEX5 (W[1807])
// CmdPompes.STPO2
constexpr int TimeEventStpo2TplImp1 = 22;    // CmdPompes.STPO2.TPL.IMP1 (W[1953])
constexpr int TimeEventStpo2TplImp2 = 23;    // CmdPompes.STPO2.TPL.IMP2 (W[1958])
constexpr int TimeEventStpo2Imp1 = 24;       // CmdPompes.STPO2.IMP1 (W[2012])
constexpr int TimeEventStpo2Pompe1Tex1 = 25; // CmdPompes.STPO2.POPompe1.TEX1 (W[1983])
constexpr int TimeEventStpo2Tex4 = 31;       // CmdPompes.STPO2.TEX4 (W[1914])
constexpr int TimeEventStpo2Tex5 = 35;       // CmdPompes.STPO2.TEX5 (W[1932])
// CmdPompes.STPO3
constexpr int TimeEventStpo3TplImp1 = 18;    // CmdPompes.STPO3.TPL.IMP1 (W[2078])
constexpr int TimeEventStpo3TplImp2 = 19;    // CmdPompes.STPO3.TPL.IMP2 (W[2083])
constexpr int TimeEventStpo3Imp1 = 20;       // CmdPompes.STPO3.IMP1 (W[2137])
constexpr int TimeEventStpo3Pompe1Tex1 = 21; // CmdPompes.STPO3.POPompe1.TEX1 (W[2108])
constexpr int TimeEventStpo3Tex4 = 30;       // CmdPompes.STPO3.TEX4 (W[2039])
constexpr int TimeEventStpo3Tex5 = 36;       // CmdPompes.STPO3.TEX5 (W[2057])
// CmdPompes.NormalSecours1
constexpr int TimeEventSecoursTex1 = 14;     // CmdPompes.NormalSecours1.TEX1 (W[2155])
constexpr int TimeEventSecoursImp1 = 15;     // CmdPompes.NormalSecours1.IMP1 (W[2159])
constexpr int TimeEventSecoursTex2 = 16;     // CmdPompes.NormalSecours1.TEX2 (W[2189])
constexpr int TimeEventSecoursImp2 = 17;     // CmdPompes.NormalSecours1.IMP2 (W[2193])
constexpr int TimeEventSecoursTex3 = 27;     // CmdPompes.NormalSecours1.TEX3 (W[2223])
constexpr int TimeEventSecoursImp3 = 28;     // CmdPompes.NormalSecours1.IMP3 (W[2227])
// ReguNiveau1, the level switches
constexpr int TimeEventNiveauMin4Imp1 = 3;   // ReguNiveau1.STCapteurNiveauMin4.IMP1 (W[1698])
constexpr int TimeEventNiveauMin3Imp1 = 4;   // ReguNiveau1.STCapteurNiveauMin3.IMP1 (W[1679])
constexpr int TimeEventNiveauMin2Imp1 = 5;   // ReguNiveau1.STCapteurNiveauMin2.IMP1 (W[1660])
constexpr int TimeEventNiveauMin1Imp1 = 10;  // ReguNiveau1.STCapteurNiveauMin1.IMP1 (W[1622])
constexpr int TimeEventNiveauMax1Imp1 = 11;  // ReguNiveau1.STCapteurNiveauMax1.IMP1 (W[1641])
constexpr int TimeEventNiveauMax2Imp1 = 33;  // ReguNiveau1.STCapteurNiveauMax2.IMP1 (W[1725])
// ReguNiveau1.STVanneTOR1, the on/off valve
constexpr int TimeEventVanneTorImp1 = 12;         // ReguNiveau1.STVanneTOR1.IMP1 (W[1587])
constexpr int TimeEventVanneTorPoVanneTex1 = 13;  // ...STVanneTOR1.POVanneTOR.TEX1 (W[1595])
constexpr int TimeEventVanneTorTex4 = 29;         // ReguNiveau1.STVanneTOR1.TEX4 (W[1559])
constexpr int TimeEventVanneTorTex5 = 32;         // ReguNiveau1.STVanneTOR1.TEX5 (W[1574])

namespace time_events_check {
constexpr int kAll[] = {
    TimeEventStpo1TplImp1,   TimeEventStpo1TplImp2,   TimeEventStpo1Imp1,
    TimeEventStpo1Pompe1Tex1, TimeEventStpo1Tex4,     TimeEventStpo1Tex5,
    TimeEventStpo2TplImp1,   TimeEventStpo2TplImp2,   TimeEventStpo2Imp1,
    TimeEventStpo2Pompe1Tex1, TimeEventStpo2Tex4,     TimeEventStpo2Tex5,
    TimeEventStpo3TplImp1,   TimeEventStpo3TplImp2,   TimeEventStpo3Imp1,
    TimeEventStpo3Pompe1Tex1, TimeEventStpo3Tex4,     TimeEventStpo3Tex5,
    TimeEventSecoursTex1,    TimeEventSecoursImp1,    TimeEventSecoursTex2,
    TimeEventSecoursImp2,    TimeEventSecoursTex3,    TimeEventSecoursImp3,
    TimeEventNiveauMin4Imp1, TimeEventNiveauMin3Imp1, TimeEventNiveauMin2Imp1,
    TimeEventNiveauMin1Imp1, TimeEventNiveauMax1Imp1, TimeEventNiveauMax2Imp1,
    TimeEventVanneTorImp1,   TimeEventVanneTorPoVanneTex1, TimeEventVanneTorTex4,
    TimeEventVanneTorTex5,
};
// The 34 conditions take distinct indices inside the array.
constexpr bool Distinct() {
  for (int i = 0; i < static_cast<int>(sizeof kAll / sizeof kAll[0]); ++i) {
    if (kAll[i] < 0 || kAll[i] >= ModelTimeEventCount) return false;
    for (int j = 0; j < i; ++j)
      if (kAll[j] == kAll[i]) return false;
  }
  return true;
}
static_assert(sizeof kAll / sizeof kAll[0] == 34 && Distinct(), "time-event indices");
}  // namespace time_events_check
