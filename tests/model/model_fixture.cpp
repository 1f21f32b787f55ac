#include "model_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "model/data/declare.h"
#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"
#include "model/kit/sections.h"
#include "solvers/nonlinear_words.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/timeevents.h"

namespace modeltest {

namespace {
std::vector<Message> captured;
void Capture(const char* text, int, int level) { captured.push_back({text, level}); }
}  // namespace

MessageCapture::MessageCapture() {
  captured.clear();
  RuntimeSetMessageSink(Capture);
}
MessageCapture::~MessageCapture() { RuntimeSetMessageSink(nullptr); }
const std::vector<Message>& MessageCapture::Messages() const { return captured; }
bool MessageCapture::Contains(const std::string& text) const {
  for (const Message& m : captured)
    if (m.text.find(text) != std::string::npos) return true;
  return false;
}
void MessageCapture::Clear() { captured.clear(); }

ModelCall::ModelCall()
    : data(new ModelInstanceData),
      X(ModelStateCount + 1),
      XD(ModelStateCount + 1),
      U(1),
      DP(ModelParameterCount + 1),
      F(ModelStateCount + 1),
      Y(1),
      W(ModelAuxiliaryCount + 1),
      Z(ModelCrossingCount + 1),
      DUSER(4),
      IUSER(11),
      strings(1) {
  ModelInstanceDataInit(data.get());
  head().DUSER = DUSER.data();
  head().IUSER = IUSER.data();
  int qi = 0;
  declare_(X.data(), DP.data(), U.data(), strings.data(), &qi);
}

void ModelCall::PrepareCall(int demandCode, int eventActive) {
  ModelInstanceHeader& h = head();
  demand = demandCode;
  callStatus = 0;
  QiErr = 0;
  h.eventActive = eventActive;
  if (eventActive != 0) h.eventPassCount += 1;  // as the driver counts the event passes
  h.modelStatus = 0;
  h.nonlinearFailure = 0;
  h.restartPass = 0;
  h.iterateAgain = 0;
  h.relationChanged = 0;
  h.modelTime = time;
}

void ModelCall::PrepareInitialCall(int modelCallMode) {
  ModelInstanceHeader& h = head();
  PrepareCall(0, 1);
  h.modelCallMode = modelCallMode;
  h.initialCall = 1;
  h.newEvent = 1;
  h.initCount += 1;
  h.initialTime = time;
  h.eventEpsilonBase = 1e-10;
  NonlinearWordsReset(&nonlinear(), 0.0001);
}

void ModelCall::PrepareEvent() {
  PrepareCall(5, 1);
  head().initialCall = 0;
  head().newEvent = 0;
}

void ModelCall::PrepareContinuous(int demandCode) {
  PrepareCall(demandCode, 0);
  head().initialCall = 0;
  head().newEvent = 0;
}

bool ModelCall::Guarded(const std::function<void()>& body, int sectionActive) {
  RuntimeContextSetInstance(&data->head);
  SectionActive() = sectionActive;
  bool ok = true;
  try {
    body();
  } catch (const ModelError&) {
    ok = false;
  }
  RuntimeContextSetInstance(nullptr);
  return ok;
}

bool ModelCall::Pass() {
  return Guarded(
      [&] {
        dsblock_model(&demand, &callStatus, &time, X.data(), XD.data(), U.data(), DP.data(),
                      nullptr, nullptr, F.data(), Y.data(), W.data(), Z.data(), DUSER.data(),
                      IUSER.data(), strings.data(), data.get(), &QiErr, 0);
      },
      SectionActive());
}

bool ModelCall::RunBlocksBeforeInitialEquations() {
  return RunBlock([](MODEL_BLOCK_PARAMS) {
    if (InitialSection(modelData, callStatus)) FirstCallSection(W, modelData);
    dsmodelParameters(MODEL_BLOCK_ARGS);
    dsmodelParametersPart2(MODEL_BLOCK_ARGS);
    dsmodelStartValues(MODEL_BLOCK_ARGS);
    dsmodelStartRelations(MODEL_BLOCK_ARGS);
  });
}

void ModelCall::DiscreteUpdate(int mode, int shiftHistory) {
  dsmodelDiscreteUpdate(&time, X.data(), XD.data(), U.data(), DP.data(), nullptr, nullptr,
                        F.data(), Y.data(), W.data(), Z.data(), DUSER.data(), IUSER.data(),
                        strings.data(), data.get(), mode, shiftHistory);
}

}  // namespace modeltest
