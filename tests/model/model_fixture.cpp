#include "model_fixture.h"

#include "model/declare.h"
#include "model/model_interface.h"
#include "source/context.h"
#include "source/messages.h"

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

void ModelCall::PrepareInitialCall(int modelCallMode) {
  ModelInstanceHeader& h = head();
  demand = 0;
  callStatus = 0;
  QiErr = 0;
  h.modelCallMode = modelCallMode;
  h.initialCall = 1;
  h.eventActive = 1;
  h.newEvent = 1;
  h.modelStatus = 0;
  h.restartPass = 0;
  h.eventEpsilonBase = 1e-10;
  h.modelTime = time;
}

bool ModelCall::Pass() {
  RuntimeContextSetInstance(&data->head);
  try {
    dsblock_model(&demand, &callStatus, &time, X.data(), XD.data(), U.data(), DP.data(),
                  nullptr, nullptr, F.data(), Y.data(), W.data(), Z.data(), DUSER.data(),
                  IUSER.data(), strings.data(), data.get(), &QiErr, 0);
  } catch (const ModelError&) {
    RuntimeContextSetInstance(nullptr);
    return false;
  }
  RuntimeContextSetInstance(nullptr);
  return true;
}

void ModelCall::DiscreteUpdate(int mode, int shiftHistory) {
  dsmodelDiscreteUpdate(&time, X.data(), XD.data(), U.data(), DP.data(), nullptr, nullptr,
                        F.data(), Y.data(), W.data(), Z.data(), DUSER.data(), IUSER.data(),
                        strings.data(), data.get(), mode, shiftHistory);
}

}  // namespace modeltest
