// A model record with the arrays of one model call, and a capture of the runtime's messages,
// for tests that drive the model's sections directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/model_blocks.h"
#include "model/model_data.h"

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
  ModelNamedAreas& named() { return data->named; }
  // The words the driver sets for an initial call (demand 0) in the given call mode.
  void PrepareInitialCall(int modelCallMode);
  // One pass of the model function; returns false when it ended with a model error.
  bool Pass();
  void DiscreteUpdate(int mode, int shiftHistory = 0);
};

}  // namespace modeltest
