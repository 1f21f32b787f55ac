// The start/stop sequence of one pump (model/plant/start_stop_sequence.h).
#include "model/plant/start_stop_sequence.h"

namespace logic {

// Each element leaves its result in W and the gate table after it reads it there, so moving a call
// would make later gates work on values from an earlier evaluation.
void RunStartStopSequence(const StartStopSequence& s, ModelInstanceData* data, double* W,
                          const double* DP, const double* DUSER, const int* IUSER) {
  Impulse(s.tplImp1, data, W, DUSER, IUSER);
  RunGates(s.afterTplImp1, W);
  Impulse(s.tplImp2, data, W, DUSER, IUSER);
  RunGates(s.afterTplImp2, W);
  Impulse(s.imp1, data, W, DUSER, IUSER);
  RunGates(s.afterImp1, W);
  EdgeSet(s.raz1, data, W, IUSER);
  RunGates(s.afterRaz1, W);
  OnDelay(s.tex1, data, W, DUSER, IUSER);
  Run(s.command, W, DP, nullptr);
}

// Keeps the order of RunStartStopSequence and shares its four tables between the elements, so a
// gate changed in a row acts at the start too.
void StartStopSequenceStart(const StartStopSequence& s, double* W) {
  ImpulseStart(s.tplImp1, W);
  RunGates(s.afterTplImp1, W);
  ImpulseStart(s.tplImp2, W);
  RunGates(s.afterTplImp2, W);
  ImpulseStart(s.imp1, W);
  RunGates(s.afterImp1, W);
  EdgeSetStart(s.raz1, W);
  RunGates(s.afterRaz1, W);
  OnDelayStart(s.tex1, W);
}

}  // namespace logic
