// The start/stop sequence of one pump in CmdPompes after its start gates: the pulses TPL.Imp1
// and TPL.Imp2, the pulse Imp1, the latch RAZ1 and the on-delay POPompe1.TEX1, each followed
// by the gates that read it, the last gates giving the pump's command and the motor's supply.
// One routine over the members' constexpr rows (STPO2 in the sixth block, STPO3 in the fourth).
#pragma once

#include <cstddef>

#include "model/plant/logic_elements.h"
#include "model/plant/logic_steps.h"

namespace logic {

// A table of steps by its first step and its length.
struct Gates {
  const Step* first;
  int count;
  constexpr const Step* begin() const { return first; }
  constexpr const Step* end() const { return first + count; }
};
template <std::size_t N>
constexpr Gates GatesOf(const Step (&steps)[N]) {
  return {steps, static_cast<int>(N)};
}

struct StartStopSequence {
  ImpulseElement tplImp1;
  Gates afterTplImp1;
  ImpulseElement tplImp2;
  Gates afterTplImp2;
  ImpulseElement imp1;
  Gates afterImp1;
  EdgeSetLatch raz1;
  Gates afterRaz1;
  OnDelayElement tex1;
  Gates command;  // the only table that reads parameters (the motor's supply voltage)
};

constexpr bool IsValidSequence(const StartStopSequence& s) {
  return IsValidElement(s.tplImp1) && IsValidProgram(s.afterTplImp1) &&
         IsValidElement(s.tplImp2) && IsValidProgram(s.afterTplImp2) &&
         IsValidElement(s.imp1) && IsValidProgram(s.afterImp1) && IsValidElement(s.raz1) &&
         IsValidProgram(s.afterRaz1) && IsValidElement(s.tex1) && IsValidProgram(s.command);
}

void RunStartStopSequence(const StartStopSequence& s, ModelInstanceData* data, double* W,
                          const double* DP, const double* DUSER, const int* IUSER);

// The sequence's initial values, each element in its initial form, up to the on-delay
// POPompe1.TEX1; the command is left to the initial command logic.
void StartStopSequenceStart(const StartStopSequence& s, double* W);

}  // namespace logic
