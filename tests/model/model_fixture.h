// A model record with the arrays of one model call, and a capture of the runtime's messages,
// for tests that drive the model's sections directly.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/kit/model_blocks.h"
#include "model/kit/model_data.h"

namespace modeltest {

struct Message {
  std::string text;
  int level;
};

// Captures every runtime message while it lives.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  const std::vector<Message>& Messages() const;
  bool Contains(const std::string& text) const;
  void Clear();
};

// One instance: its record (copied from the template) and the model arrays, with the
// declared start values and parameters.
struct ModelCall {
  ModelCall();
  std::unique_ptr<ModelInstanceData> data;
  std::vector<double> X, XD, U, DP, F, Y, W, Z, DUSER;
  std::vector<int> IUSER;
  std::vector<char*> strings;
  int demand = 0;
  int callStatus = 0;
  int QiErr = 0;
  double time = 0;

  ModelInstanceHeader& head() { return data->head; }
  NonlinearWords& nonlinear() { return data->named.nonlinear; }
  ModelNamedAreas& named() { return data->named; }
  // The words the driver sets for an initial call (demand 0) in the given call mode: a new
  // initialisation count, the event epsilon, the solver's tolerance and counter tables.
  void PrepareInitialCall(int modelCallMode);
  // The words the driver sets after the initial call for an event update (demand 5) and for
  // a continuous call (demand 1 outputs, 2 derivatives, 4 event indicators). The initial call
  // and an event update each count as one event pass (eventPassCount).
  void PrepareEvent();
  void PrepareContinuous(int demand);
  // One pass of the model function; returns false when it ended with a model error.
  bool Pass();
  // One block, called with the 18 arguments of this call and SectionActive as given, as
  // dsmodelBody would call it; returns false when it ended with a model error.
  template <typename Block>
  bool RunBlock(Block&& block, int sectionActive = 1) {
    return Guarded(
        [&] {
          block(&demand, &callStatus, &time, X.data(), XD.data(), U.data(), DP.data(), nullptr,
                nullptr, F.data(), Y.data(), W.data(), Z.data(), DUSER.data(), IUSER.data(),
                strings.data(), data.get(), &QiErr);
        },
        sectionActive);
  }
  void DiscreteUpdate(int mode, int shiftHistory = 0);
  // The blocks that an initial call runs before the initial equations (the first call's
  // constants, the parameters, the start values and the start relations): the values the
  // initial equations read, from which their systems start consistently. False on a model
  // error.
  bool RunBlocksBeforeInitialEquations();

 private:
  // Runs model code on this instance with SectionActive set; false on a model error.
  bool Guarded(const std::function<void()>& body, int sectionActive);
  void PrepareCall(int demandCode, int eventActive);
};

}  // namespace modeltest
