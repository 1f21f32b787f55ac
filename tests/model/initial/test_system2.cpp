// The system initialization.nonlinear[2] in the initial-equation block on the real record:
// its table, the set-up of its 101 unknowns, and the residual chain whose result decides
// whether the block goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "solvers/nonlinear_words.h"
#include "source/messages.h"
#include "source/timeevents.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

const double NaN = std::nan("");

constexpr int kAfterSystem2 = 1436;  // VanneTOR2's opening, written in block E after the system

void PrepareInitial(ModelCall& call) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
}

double& Slot(ModelCall& call, VariableRef v) {
  return v.array == ModelArray::X ? call.X[v.index] : call.W[v.index];
}

NonlinearSystemView Store(ModelCall& call) {
  return NonlinearSystemOf(call.data.get(), SystemInitial2);
}

// A chain and residuals in place of the system's own, and what they saw.
struct Stub {
  int result = 0;       // what the chain returns
  int modelStatus = 0;  // what it leaves in the model status
  bool fails = false;   // it raises a model error
  // The residuals: none written (zero), or r = x - (start + 0.01 nominal), or that with the
  // first residual replaced by (x - start)^2 / nominal^2 + 1, which has no root.
  enum { Zero, Shifted, NoRoot } residuals = Zero;
  int chainCalls = 0;
  int residualCalls = 0;
  double* jacobian = nullptr;
  int n = 0;
};
Stub stub;

int StubChain(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ++stub.chainCalls;
  stub.jacobian = jacobian;
  stub.n = n;
  if (stub.fails) RuntimeError("test: no chain at this point");
  if (stub.modelStatus != 0) modelData->head.modelStatus = stub.modelStatus;
  return stub.result;
}
void StubResiduals(MODEL_BLOCK_PARAMS, double* residuals) {
  MODEL_BLOCK_ARGS_USED;
  ++stub.residualCalls;
  if (stub.residuals == Stub::Zero) return;
  for (int i = 0; i < InitialSystem2Size; ++i) {
    const Initial2Unknown& u = kInitial2Unknowns[i];
    const double x = u.slot.array == ModelArray::X ? X[u.slot.index] : W[u.slot.index];
    residuals[i] = x - (u.start + 0.01 * u.nominal);
  }
  if (stub.residuals == Stub::NoRoot) {
    const Initial2Unknown& u = kInitial2Unknowns[0];
    const double d = (X[u.slot.index] - u.start) / u.nominal;
    residuals[0] = d * d + 1.0;
  }
}
constexpr InitialSystem2 kStubbed = {&InitialSystem2DifferencesTable, StubChain, StubResiduals};

bool RunStubbed(ModelCall& call) {
  return call.RunBlock(
      [](MODEL_BLOCK_PARAMS) { InitialEquationBlock(kStubbed, MODEL_BLOCK_ARGS); });
}

// Guards the names, the texts the model quotes and the tag against the table of unknowns.
TEST(InitialSystem2, Table) {
  const NonlinearSystemTable<InitialSystem2Size>& t = InitialSystem2Table;
  EXPECT_STREQ(t.tag, "Tag: initialization.nonlinear[2]");
  EXPECT_EQ(t.system + 1, 2);  // the solver's system number
  EXPECT_EQ(t.mode, Initial2JacobianMode);
  for (int i = 0; i < InitialSystem2Size; ++i) {
    EXPECT_STREQ(t.names[i], kInitial2Unknowns[i].name);
    const AttributeBounds& b = t.unknowns[i].bounds;
    const std::string name = t.names[i];
    if (b.minText != nullptr) {
      EXPECT_EQ(b.minText, name + (b.min == 0.0 ? " >= 0.0" : " >= 1E-009")) << i;
    }
    if (b.maxText != nullptr) {
      EXPECT_EQ(b.maxText, name + " <= 100000.0") << i;
    }
  }
  EXPECT_STREQ(t.unknowns[3].bounds.minText, "EchangeurAPlaques1D2.muf[4] >= 0.0");
  EXPECT_STREQ(t.unknowns[93].bounds.maxText, "EchangeurAPlaques1D2.prof[4].d <= 100000.0");
  EXPECT_STREQ(t.names[0], "EchangeurAPlaques1D2.Hmf[5]");
  EXPECT_STREQ(t.names[100], "EchangeurAPlaques1D2.prof[1].d");
}

// Guards the links' protocol: a link hands the next one's 1 or 2 back and 0 for any other
// value, and the chain, after the initial equations it follows, returns 0 at the unknowns'
// start values.
TEST(InitialChain, Result) {
  for (int next : {0, 1, 2, 3, -1}) EXPECT_EQ(ChainResult(next), next == 1 || next == 2 ? next : 0);
  ModelCall call;
  PrepareInitial(call);
  ASSERT_TRUE(call.Pass());
  int result = -1;
  ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = dsmodelInitialEquationsPart2(MODEL_BLOCK_ARGS, Store(call).jacobian,
                                          InitialSystem2Size);
  }));
  EXPECT_EQ(result, 0);
}

// Guards what the chain's result decides: on 0 the residuals are evaluated after every chain
// call, the solver is called (here it converges at once, the residuals being zero) and the
// block goes on; on 1 or 2 nothing more runs (no residuals, no solver call, not the equations
// after the system), and QiErr stays as it was unless the model status is set. The chain gets
// the system's Jacobian storage and its size.
TEST(InitialChain, ResultDecidesTheBlock) {
  const struct {
    const char* what;
    int result;
    int modelStatus;
    bool goesOn;
    int qiErr;
  } cases[] = {
      {"the chain returns 0", 0, 0, true, 0},
      {"the chain returns 2", 2, 0, false, 0},
      {"the chain returns 1", 1, 0, false, 0},
      {"2 with the model status set", 2, 4, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stub = Stub{};
    stub.result = c.result;
    stub.modelStatus = c.modelStatus;
    ModelCall call;
    PrepareInitial(call);
    call.W[kAfterSystem2] = NaN;
    ASSERT_TRUE(RunStubbed(call));
    EXPECT_EQ(stub.chainCalls == 1, !c.goesOn);
    EXPECT_EQ(stub.jacobian, Store(call).jacobian);
    EXPECT_EQ(stub.n, 101);
    EXPECT_EQ(stub.residualCalls, c.goesOn ? stub.chainCalls : 0);
    EXPECT_EQ(call.nonlinear().residualCounters[SystemInitial2] > 0, c.goesOn);
    EXPECT_EQ(std::isnan(call.W[kAfterSystem2]), !c.goesOn);
    EXPECT_EQ(call.QiErr, c.qiErr);
  }
}

// Guards the evaluation's guard: a model error in the chain is caught and reported as a
// failed first evaluation, and no residual is formed.
TEST(InitialChain, ErrorCaughtByTheGuard) {
  stub = Stub{};
  stub.fails = true;
  MessageCapture messages;
  ModelCall call;
  PrepareInitial(call);
  EXPECT_TRUE(RunStubbed(call));
  EXPECT_GE(stub.chainCalls, 1);
  EXPECT_EQ(stub.residualCalls, 0);
  EXPECT_TRUE(messages.Contains("test: no chain at this point"));
  EXPECT_TRUE(messages.Contains(FirstEvaluationFailedText));
}

// Guards the first set-up: every variable takes its start value, whatever it held, and the
// unknowns equal them (the stub's residuals, zero, leave the solve where it starts).
TEST(InitialSystem2, StartValuesAtTheFirstSetUp) {
  stub = Stub{};
  ModelCall call;
  PrepareInitial(call);
  for (const Initial2Unknown& u : kInitial2Unknowns) Slot(call, u.slot) = NaN;
  ASSERT_TRUE(RunStubbed(call));
  EXPECT_EQ(call.QiErr, 0);
  const NonlinearSystemView store = Store(call);
  for (int i = 0; i < InitialSystem2Size; ++i) {
    const Initial2Unknown& u = kInitial2Unknowns[i];
    EXPECT_EQ(Slot(call, u.slot), u.start) << u.name;
    EXPECT_EQ(store.unknowns[i], u.start) << u.name;
  }
}

// Guards the copy during an integrator Jacobian sweep (IUSER[3] set): the variables take the
// unknowns, not the reverse.
TEST(InitialSystem2, SweepWritesTheUnknownsIntoTheVariables) {
  stub = Stub{};
  ModelCall call;
  PrepareInitial(call);
  ASSERT_TRUE(RunStubbed(call));
  const NonlinearSystemView store = Store(call);
  for (int i = 0; i < InitialSystem2Size; ++i) {
    store.unknowns[i] = 1.5 * kInitial2Unknowns[i].start;
    Slot(call, kInitial2Unknowns[i].slot) = NaN;
  }
  call.IUSER[3] = 1;
  ASSERT_TRUE(RunStubbed(call));
  EXPECT_EQ(call.QiErr, 0);
  for (int i = 0; i < InitialSystem2Size; ++i)
    EXPECT_EQ(Slot(call, kInitial2Unknowns[i].slot), 1.5 * kInitial2Unknowns[i].start)
        << kInitial2Unknowns[i].name;
}

// Guards the unknowns' checks at the copy, outside the guard: a density above 100000.0 in a
// variable of a system that is not prepared again ends the model call with its check text
// and the model status 1 (the driver's QiErr 1), before any evaluation.
TEST(InitialSystem2, DensityAboveItsRangeAtTheCopy) {
  stub = Stub{};
  MessageCapture messages;
  ModelCall call;
  PrepareInitial(call);
  ASSERT_TRUE(RunStubbed(call));
  const int chainCalls = stub.chainCalls;
  ASSERT_GE(chainCalls, 1);
  messages.Clear();
  call.W[877] = 200000.0;  // EchangeurAPlaques1D2.prof[4].d
  EXPECT_FALSE(RunStubbed(call));
  EXPECT_EQ(stub.chainCalls, chainCalls);
  EXPECT_EQ(call.head().modelStatus, 1);
  ASSERT_GE(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].text, "EchangeurAPlaques1D2.prof[4].d <= 100000.0");
  EXPECT_TRUE(messages.Contains("Value is: 200000"));
  EXPECT_FALSE(messages.Contains(FirstEvaluationFailedText));
}

// Guards the solve of block D: the solver's own difference quotients (the table's mode 2; no
// Jacobian is evaluated by the model) reach the stub's root from the start values, and the
// equations after the system follow.
TEST(InitialSystem2, SolvedWithTheSolversDifferences) {
  stub = Stub{};
  stub.residuals = Stub::Shifted;
  MessageCapture messages;
  ModelCall call;
  PrepareInitial(call);
  call.W[kAfterSystem2] = NaN;
  ASSERT_TRUE(RunStubbed(call));
  EXPECT_EQ(call.QiErr, 0);
  for (const Initial2Unknown& u : kInitial2Unknowns)
    EXPECT_NEAR(Slot(call, u.slot), u.start + 0.01 * u.nominal, 1e-9 * u.nominal) << u.name;
  EXPECT_GT(call.nonlinear().residualCounters[SystemInitial2], InitialSystem2Size);  // a difference Jacobian
  EXPECT_FALSE(std::isnan(call.W[kAfterSystem2]));
  EXPECT_FALSE(messages.Contains(FirstEvaluationFailedText));
}

// Guards a solve the solver gives up, without homotopy operators in the model: the local
// homotopy runs (its message), the solver's report names the unknowns, and the failure ends
// the model call: QiErr the solver's, in place of a terminate request made before the block,
// no warning, and nothing after the system evaluated.
TEST(InitialSystem2, GivenUpSolveEndsTheCall) {
  for (const int request : {0, -999}) {
    SCOPED_TRACE(request);
    stub = Stub{};
    stub.residuals = Stub::NoRoot;
    MessageCapture messages;
    ModelCall call;
    PrepareInitial(call);
    call.head().homotopyUsed = 0;
    call.W[kAfterSystem2] = NaN;
    call.QiErr = request;
    ASSERT_TRUE(RunStubbed(call));
    EXPECT_TRUE(messages.Contains(GlobalHomotopyText));
    EXPECT_TRUE(messages.Contains("EchangeurAPlaques1D2.Hmf[5] = "));
    EXPECT_TRUE(SolverGaveUp(call.QiErr)) << call.QiErr;
    EXPECT_TRUE(std::isnan(call.W[kAfterSystem2]));
    for (const auto& m : messages.Messages()) EXPECT_NE(m.level, MessageWarning) << m.text;
  }
}

}  // namespace
