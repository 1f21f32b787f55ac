// The equation shapes on the real record, each inside a block run as dsmodelBody runs one:
// attribute asserts, relations, checked division, scalar equations, when-clauses, time
// comparisons, the re-initialisation, the call-site record and the stored texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/kit/equation_kit.h"
#include "model/kit/model_interface.h"
#include "source/checked.h"
#include "source/context.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

const double NaN = std::nan("");
constexpr int kMarker = 2363;  // a W slot the blocks below write after the shape

// Index of the first message that contains text, or -1.
int Find(const MessageCapture& m, const std::string& text) {
  for (size_t i = 0; i < m.Messages().size(); ++i)
    if (m.Messages()[i].text.find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// Guards the attribute asserts: a failing bound reports its text at error level and the value
// with ten digits, a value on the bound passes, a NaN fails, and min is tested before max.
TEST(AttributeAssert, BoundsAndMessages) {
  struct Case {
    const char* what;
    double v;
    AttributeBounds bounds;
    bool passes;
    const char* condition;  // reported at error level
    const char* value;
  } cases[] = {
      {"1e-10 below 1.0", 1e-10, {"x >= 1.0", 1.0, nullptr, 0}, false, "x >= 1.0",
       "Value is: 1e-10"},
      {"on the min bound", 1.0, {"x >= 1.0", 1.0, nullptr, 0}, true, nullptr, nullptr},
      {"on the max bound", 1.0, {nullptr, 0, "x <= 1.0", 1.0}, true, nullptr, nullptr},
      {"above the max", 123456.789012345, {nullptr, 0, "x <= 1.0", 1.0}, false, "x <= 1.0",
       "Value is: 123456.789"},
      {"NaN, min first", NaN, {"x >= 0.0", 0.0, "x <= 1.0", 1.0}, false, "x >= 0.0",
       "Value is: nan"},
      {"NaN against a max", NaN, {nullptr, 0, "x <= 1.0", 1.0}, false, "x <= 1.0",
       "Value is: nan"},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.PrepareContinuous(2);
    const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      AssertBounds(c.v, c.bounds);
      W[kMarker] = 1;
    });
    EXPECT_EQ(ok, c.passes) << c.what;
    EXPECT_EQ(call.W[kMarker] == 1, c.passes) << c.what;
    if (c.passes) {
      EXPECT_TRUE(messages.Messages().empty()) << c.what;
      continue;
    }
    ASSERT_FALSE(messages.Messages().empty()) << c.what;
    EXPECT_EQ(messages.Messages()[0].text, c.condition) << c.what;
    EXPECT_EQ(messages.Messages()[0].level, MessageError) << c.what;
    EXPECT_TRUE(messages.Contains(c.value)) << c.what;
    EXPECT_EQ(call.head().modelStatus, 1) << c.what;
  }
}

// Guards the decision of a relation on its first evaluation, with no hysteresis yet: an exact
// 0.0 crossing is false for the strict operators and true for the others.
TEST(Relation, ExactZeroCrossing) {
  struct Case {
    RelationOperator op;
    int value;
  } cases[] = {{RelationOperator::Greater, 0},
               {RelationOperator::GreaterEqual, 1},
               {RelationOperator::Less, 0},
               {RelationOperator::LessEqual, 1}};
  for (const Case& c : cases) {
    ModelCall call;
    call.PrepareEvent();
    int value = -1;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      value = EvaluateRelation(modelData, Z, IUSER, {20, c.op, "a ? b", "(a)-(b)"}, 2.0, 2.0);
    }));
    EXPECT_EQ(value, c.value) << static_cast<int>(c.op);
    EXPECT_EQ(call.named().relationValue[20], 0.0);
  }
}

// Guards the relation outside events (truth kept, indicators and scale follow the sides), the
// nominal of the scale, and the pair of the limiters and angles, whose lower relation keeps
// its records and indicators while the upper one holds.
TEST(Relation, OutsideEventsNominalAndBand) {
  ModelCall call;
  ModelInstanceData* d = call.data.get();
  const RelationEntry upper{13, RelationOperator::Greater, "z > hi", "(z)-(hi)"};
  const RelationEntry lower{14, RelationOperator::Less, "z < lo", "(z)-(lo)"};
  auto band = [&](double z) {
    Band b = Band::Between;
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      b = RelationBand(modelData, Z, IUSER, upper, lower, z, 1.0, -1.0);
    }));
    return b;
  };

  call.PrepareEvent();
  EXPECT_EQ(band(0.0), Band::Between);
  const double lowerValue = d->named.relationValue[14];
  EXPECT_EQ(lowerValue, 1.0);
  EXPECT_EQ(band(-2.0), Band::Below);
  EXPECT_EQ(band(3.0), Band::Above);
  // The lower relation was skipped: its crossing, scale, indicators and truth are those of
  // z = -2.
  EXPECT_EQ(d->named.relationValue[14], -1.0);
  EXPECT_EQ(d->named.relationScale[14], 2.0);
  EXPECT_EQ(d->named.relationState[14], 1);
  EXPECT_EQ(call.Z[26], -1.0 - d->named.relationHysteresis[14]);
  EXPECT_EQ(call.Z[27], call.Z[26]);

  // Between events the upper relation keeps its truth while its indicators follow z.
  call.PrepareContinuous(2);
  EXPECT_EQ(band(0.5), Band::Above);
  EXPECT_EQ(d->named.relationValue[13], -0.5);
  EXPECT_EQ(call.Z[24], -0.5 - d->named.relationHysteresis[13]);
  EXPECT_EQ(call.Z[25], call.Z[24]);
  EXPECT_EQ(d->head.iterateAgain, 0);

  // The scale is |a|, at least the nominal.
  struct Scale {
    double a, nominal, scale;
  } scales[] = {
      {5.0, 1000.0, 1000.0}, {-2000.0, 1000.0, 2000.0}, {0.5, 1.0, 1.0}, {NaN, 10.0, 10.0}};
  for (const Scale& s : scales) {
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      EvaluateRelation(modelData, Z, IUSER, upper, s.a, 0.0, s.nominal);
    }));
    EXPECT_EQ(d->named.relationScale[13], s.scale) << s.a;
  }
}

// Guards the opening angle of a tank pipe (D = 0.2, zc = 0.1 as the tank's start values):
// +-pi/2 once a relation is decided, the arcsine in between, and the arcsine's domain error
// with the argument text while decided relations stand between events.
TEST(Relation, OpeningAngle) {
  const OpeningAngleShape shape{
      {13, RelationOperator::Greater, "Bache1.z > Bache1.zs2+Bache1.ds2/2",
       "(Bache1.z)-(Bache1.zs2+Bache1.ds2/2)"},
      {14, RelationOperator::Less, "Bache1.z < Bache1.zs2-Bache1.ds2/2",
       "(Bache1.z)-(Bache1.zs2-Bache1.ds2/2)"},
      "0.5*(Bache1.z-Bache1.zs2)", "Bache1.ds2", "0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2"};
  const double pi = 3.141592653589793;
  struct Case {
    double z;
    bool event;
    double angle;
  } cases[] = {{0.25, true, pi / 2},       {-0.05, true, -pi / 2},
               {0.0, true, std::asin(-0.25)}, {0.1, true, 0.0},
               {0.2, true, std::asin(0.25)},  {0.15, true, std::asin(0.125)},
               {NaN, true, NaN}};
  for (const Case& c : cases) {
    ModelCall call;
    if (c.event) call.PrepareEvent();
    double angle = 0;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      angle = OpeningAngle(modelData, Z, IUSER, shape, c.z, 0.1, 0.2, pi);
    })) << c.z;
    if (std::isnan(c.angle))
      EXPECT_TRUE(std::isnan(angle));
    else
      EXPECT_DOUBLE_EQ(angle, c.angle) << c.z;
  }

  // Decided in the middle at an event, then the level leaves the pipe between events: the
  // arcsine fails once 0.5 |z - zc| exceeds D.
  MessageCapture messages;
  ModelCall call;
  call.PrepareEvent();
  auto angleAt = [&](double z) {
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      OpeningAngle(modelData, Z, IUSER, shape, z, 0.1, 0.2, pi);
    });
  };
  ASSERT_TRUE(angleAt(0.1));
  call.PrepareContinuous(2);
  EXPECT_TRUE(angleAt(0.45));
  EXPECT_FALSE(angleAt(0.6));
  EXPECT_GE(Find(messages, "0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2"), 0);
  EXPECT_GE(Find(messages, "Modelica.Math.asin"), 0);
}

// Guards checked division: a NaN divisor divides, a zero of either sign is the model error
// naming both operand texts.
TEST(CheckedDivision, ZeroAndNaNDivisors) {
  struct Case {
    double divisor;
    bool fails;
  } cases[] = {{NaN, false}, {0.0, true}, {-0.0, true}, {4.0, false}};
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.PrepareContinuous(2);
    double q = 0;
    const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      q = SafeDivide(2.0, "0.5*(Bache1.z-Bache1.zs2)", c.divisor, "Bache1.ds2");
    });
    EXPECT_EQ(ok, !c.fails) << c.divisor;
    if (c.fails) {
      EXPECT_TRUE(messages.Contains("Model error - division by zero: (0.5*(Bache1.z-Bache1.zs2)) "
                                    "/ (Bache1.ds2) = (2) / ("))
          << c.divisor;
    } else if (std::isnan(c.divisor)) {
      EXPECT_TRUE(std::isnan(q));
    } else {
      EXPECT_EQ(q, 0.5);
    }
  }
}

// Guards the scalar equation of every form: the preset before the test, the division
// (a NaN denominator included), the texts of the singular cases, which of them end the call,
// the minimum-norm message only under value 4096, and the fix-point form's failure word.
TEST(ScalarEquation, Forms) {
  constexpr double kPreset = 7.0;
  struct Case {
    const char* what;
    ScalarForm form;
    double num, den;
    int iuser1;
    bool callGoesOn;
    double x;              // after the equation (NaN: is NaN)
    const char* message;   // null: no message
    int nonlinearFailure;
  } cases[] = {
      {"divides", ScalarForm::Singular, 6, 2, 0, true, 3.0, nullptr, 0},
      {"NaN denominator divides", ScalarForm::AlwaysSingular, 6, NaN, 0, true, NaN, nullptr, 0},
      {"flags 3, den 0", ScalarForm::AlwaysSingular, 1, 0, 0, false, kPreset,
       "Error: Scalar system is always singular for v = (b)/( -a) = 1/0", 0},
      {"flags 3, den 0, num 0", ScalarForm::AlwaysSingular, 0, 0, 0, false, kPreset,
       "Scalar system is always singular", 0},
      {"flags 2, den -0.0", ScalarForm::Singular, 1, -0.0, 0, false, kPreset,
       "Error: Singular inconsistent scalar system for v = (b)/( -a) = 1/-0", 0},
      {"flags 2, NaN numerator", ScalarForm::Singular, NaN, 0, 0, false, kPreset,
       "Singular inconsistent scalar system", 0},
      {"flags 2, 0/0", ScalarForm::Singular, 0, 0, 0, true, kPreset, nullptr, 0},
      {"flags 2, 0/0, value 4096", ScalarForm::Singular, 0, 0, MinimumNormMessageFlag, true,
       kPreset, "Singular scalar system. Using minimum norm solution for v = 7\n", 0},
      {"flags 0, num 2", ScalarForm::FixPoint, 2, 0, 0, true, kPreset,
       "Error: Singular inconsistent scalar system for v = (b)/( -a) = 2/0", 1},
      {"flags 0, 0/0, value 4096", ScalarForm::FixPoint, 0, 0, MinimumNormMessageFlag, true,
       kPreset, "Using minimum norm solution for v = 7", 0},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.PrepareContinuous(2);
    call.IUSER[1] = c.iuser1;
    call.W[10] = -1;
    const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      ScalarEquation(W[10], kPreset, c.num, c.den, c.form, {"v", "b", " -a"}, modelData, IUSER);
      W[kMarker] = 1;
    });
    EXPECT_EQ(ok, c.callGoesOn) << c.what;
    EXPECT_EQ(call.W[kMarker] == 1, c.callGoesOn) << c.what;
    if (std::isnan(c.x))
      EXPECT_TRUE(std::isnan(call.W[10])) << c.what;
    else
      EXPECT_EQ(call.W[10], c.x) << c.what;
    if (c.message == nullptr)
      EXPECT_TRUE(messages.Messages().empty()) << c.what;
    else
      EXPECT_TRUE(messages.Contains(c.message)) << c.what;
    EXPECT_EQ(call.head().nonlinearFailure, c.nonlinearFailure) << c.what;
  }
}

// Guards the scalar when-clause over a run of calls: a condition true at the initial call
// disarms the clause, which fires only after the condition was false at an event iteration
// the driver accepted; the chain's shared flag runs one body; evaluationInProgress always
// fires; the initial arming sees initialCall 2.
TEST(WhenClause, EdgesOverCalls) {
  enum Call { Initial, Event, Continuous, Perturbed, Accept };
  struct Step {
    const char* what;
    Call call;
    bool c;
    bool fires;
    int pre, next;  // the clause's flags after the step
    int iterateAgain;
  } steps[] = {
      {"true at the initial call: disarmed", Initial, true, false, 0, 0, 0},
      {"still true at an event", Event, true, false, 0, 0, 0},
      {"false at an event: re-armed", Event, false, false, 0, 1, 0},
      {"true again before the driver accepted", Event, true, false, 0, 1, 0},
      {"the driver accepts", Accept, false, false, 1, 1, 0},
      {"true between events: no event", Continuous, true, false, 1, 1, 0},
      {"true at an event: fires", Event, true, true, 1, 0, 1},
      {"false before the driver accepted the firing", Event, false, false, 1, 0, 0},
      {"false under evaluationInProgress: fires", Perturbed, false, true, 1, 0, 1},
  };
  ModelCall call;
  ModelNamedAreas& a = call.named();
  constexpr int k = 7;
  for (const Step& s : steps) {
    switch (s.call) {
      case Initial: call.PrepareInitialCall(2); break;
      case Event: call.PrepareEvent(); break;
      case Continuous: call.PrepareContinuous(2); break;
      case Perturbed:
        call.PrepareContinuous(2);
        call.head().evaluationInProgress = 1;
        break;
      case Accept:
        for (int i = 0; i < ModelWhenClauseCount; ++i) a.whenEdgePre[i] = a.whenEdgeNext[i];
        continue;
    }
    call.head().iterateAgain = 0;
    int bodies = 0;
    int initialCallSeen = 0;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      bool handled = false;
      auto condition = [&] {
        if (initialCallSeen == 0) initialCallSeen = modelData->head.initialCall;
        return s.c;
      };
      if (WhenClause(modelData, k, condition, handled)) ++bodies;
      // An elsewhen of the same chain on its own flags: never a second body.
      if (WhenClause(modelData, k + 1, condition, handled)) ++bodies;
    })) << s.what;
    EXPECT_EQ(bodies, s.fires ? 1 : 0) << s.what;
    EXPECT_EQ(a.whenEdgePre[k], s.pre) << s.what;
    EXPECT_EQ(a.whenEdgeNext[k], s.next) << s.what;
    EXPECT_EQ(call.head().iterateAgain, s.iterateAgain) << s.what;
    if (s.call == Initial) {
      EXPECT_EQ(initialCallSeen, 2) << s.what;
    }
    EXPECT_EQ(call.head().initialCall, s.call == Initial ? 1 : 0) << s.what;
  }
}

// Guards the vector when-clause: each latch armed by its element at the initial call, then
// the elements through the edge detection; one body when both rise; the body without the
// latches under evaluationInProgress.
TEST(WhenClause, VectorCondition) {
  ModelCall call;
  ModelNamedAreas& a = call.named();
  int c1 = 1, c2 = 0;
  auto run = [&] {
    int bodies = 0;
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      bool handled = false;
      if (WhenClauseVector(modelData, 3, 2, [&] { return IntegerVectorOf(2, c1, c2); },
                           handled))
        ++bodies;
      RuntimeSectionReset();
    }));
    return bodies;
  };
  call.PrepareInitialCall(2);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(a.whenEdgePre[3], 0);
  EXPECT_EQ(a.whenEdgePre[4], 1);
  EXPECT_EQ(a.whenEdgeNext[4], 1);
  // Element 2 rises at an event: fires, asks for an iteration and disarms its latch.
  call.PrepareEvent();
  c2 = 1;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(call.head().iterateAgain, 1);
  EXPECT_EQ(a.whenEdgeNext[4], 0);
  // Both armed and both rising: both latches disarmed, one body.
  a.whenEdgePre[3] = a.whenEdgePre[4] = 1;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(a.whenEdgeNext[3], 0);
  EXPECT_EQ(a.whenEdgeNext[4], 0);
  // Under evaluationInProgress the body runs and the latches stay.
  call.PrepareContinuous(2);
  call.head().evaluationInProgress = 1;
  c1 = c2 = 0;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(a.whenEdgeNext[3], 0);
  EXPECT_EQ(a.whenEdgeNext[4], 0);
}

// Guards the time comparison: evaluated only at the initial call or an event; a time ahead
// by more than 4e-14 (|t| + DUSER[3]) is registered and clears the flag; one within it (or a
// NaN) is reached and not registered; the rise asks for an iteration only with
// modelCallMode != 0, and sets relationChanged where asked.
TEST(TimeComparison, ReachedAndRegistered) {
  constexpr double t = 200.0;
  struct Case {
    const char* what;
    bool event;
    double T;
    int flagBefore;
    int modelCallMode;
    bool relationChangedOnRise;
    int flag;
    bool registered;
    int iterateAgain, relationChanged;
  } cases[] = {
      {"ahead", true, t + 1e-9, 1, 1, false, 0, true, 0, 0},
      {"within the tolerance", true, t + 1e-12, 0, 1, false, 1, false, 1, 0},
      {"within, call mode 0", true, t + 1e-12, 0, 0, false, 1, false, 0, 0},
      {"within, with relationChanged", true, t + 1e-12, 0, 0, true, 1, false, 0, 1},
      {"reached before", true, t - 5.0, 1, 1, true, 1, false, 0, 0},
      {"NaN time", true, NaN, 0, 1, false, 1, false, 1, 0},
      {"no event: flag kept", false, t + 1e-9, 1, 1, false, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    ModelCall call;
    call.time = t;
    if (c.event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    call.head().modelCallMode = c.modelCallMode;
    call.DUSER[2] = NoTimeEvent;
    call.DUSER[3] = 100.0;  // tolerance 4e-14 * 300
    int32_t& flag = call.named().timeEventReached[5];
    flag = c.flagBefore;
    int32_t value = -1;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      value = TimeReached(modelData, DUSER, c.T, flag, c.relationChangedOnRise);
    })) << c.what;
    EXPECT_EQ(value, c.flag) << c.what;
    EXPECT_EQ(flag, c.flag) << c.what;
    EXPECT_EQ(call.DUSER[2] == c.T, c.registered) << c.what;
    if (!c.registered) {
      EXPECT_EQ(call.DUSER[2], NoTimeEvent) << c.what;
    }
    EXPECT_EQ(call.head().iterateAgain, c.iterateAgain) << c.what;
    EXPECT_EQ(call.head().relationChanged, c.relationChanged) << c.what;
  }
}

// Guards reinit: written at once in call mode 0, else deferred to the driver's hook; the
// state counts as re-initialised either way.
TEST(Reinit, NowOrDeferred) {
  for (int mode : {0, 2}) {
    ModelCall call;
    call.PrepareEvent();
    call.head().modelCallMode = mode;
    call.X[ReinitState] = 1.0;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      Reinit(modelData, X, 5.0);
    }));
    EXPECT_EQ(call.head().statesReinitialised, 1) << mode;
    EXPECT_EQ(call.X[ReinitState], mode == 0 ? 5.0 : 1.0) << mode;
    EXPECT_EQ(call.head().pendingReinit, mode == 0 ? 0 : 1) << mode;
    ModelPendingCopyHook(&call.time, call.X.data(), call.W.data(), call.U.data(), call.Y.data(),
                         call.data.get());
    EXPECT_EQ(call.X[ReinitState], 5.0) << mode;
    EXPECT_EQ(call.head().pendingReinit, 0) << mode;
  }
}

// Guards the call-site record: a failure inside the call reports the call text as the bottom
// of the stack of functions, and the stack is empty again after the call.
TEST(CallSiteRecord, CallTextInTheStack) {
  MessageCapture messages;
  ModelCall call;
  call.PrepareContinuous(2);
  const char* text =
      "ThermoSysPro.Properties.Fluid.Ph(Bache1.P, Bache1.h, Bache1.mode, Bache1.fluid)";
  EXPECT_FALSE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    CallSite site(text);
    FunctionScope inner("ThermoSysPro.Properties.Fluid.Ph");
    RuntimeError("Prop.Ph : incorrect fluid number");
  }));
  const int stack = Find(messages, "The stack of functions is:");
  ASSERT_GE(stack, 0);
  ASSERT_GE(messages.Messages().size(), static_cast<size_t>(stack + 3));
  EXPECT_EQ(messages.Messages()[stack + 1].text, "ThermoSysPro.Properties.Fluid.Ph");
  EXPECT_EQ(messages.Messages()[stack + 2].text, text);
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

// Guards the stored texts: 400 characters are kept whole, a longer text is cut to 397 and
// "...".
TEST(StoredTexts, CutAfter400) {
#define TEN "0123456789"
#define HUNDRED TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN
  constexpr char k400[] = HUNDRED HUNDRED HUNDRED HUNDRED;
  constexpr char k401[] = HUNDRED HUNDRED HUNDRED HUNDRED "X";
#undef HUNDRED
#undef TEN
  static_assert(sizeof k400 == 401 && sizeof k401 == 402, "test texts");
  constexpr auto kept = StoredText(k400);
  constexpr auto cut = StoredText(k401);
  constexpr auto shortText = StoredText("a > b");
  EXPECT_EQ(std::string(kept.text), k400);
  EXPECT_EQ(std::string(cut.text), std::string(k401, 397) + "...");
  EXPECT_EQ(std::string(shortText.text), "a > b");
}

}  // namespace
