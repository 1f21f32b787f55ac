// The state machine of the FMI functions, through the real loading path: every function with an
// instance, called in every state that an instance can reach (the reserved state 2 cannot be
// entered), for both kinds, on a model with continuous states (the stand-in) and on one without
// (the stateless linear stand-in), and once the model ended the simulation. Where the row of
// the function in fmi/entry_points.h refuses, the call returns the row's status and logs its
// text, after the row's announcement and nothing else; where the row lets the body run, none
// of its refusals is logged. So the table is the state machine, and reads as its description.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fmi/entry_points.h"
#include "importer/harness.h"
#include "importer/standin_session.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;

namespace {

// One model to run the table against. The path is a std::string that the targets array owns, so
// the pointer given to Unit through c_str() stays valid for the whole pass over that target.
struct Target {
  const char* name;
  std::string path;
  const char* guid;
  bool scripted;  // the stand-in: toggling and termination can be scripted
};

const char* KindName(fmi2Type kind) { return kind == fmi2ModelExchange ? "ME" : "CS"; }

// One instance and what the calls need.
struct Instance {
  // These two are references, so the loaded unit and the log must outlive the Instance. The test
  // creates it with a braced list in member order (functions, log, kind, component), so reordering
  // the members breaks that initialisation.
  const importer::Functions& f;
  Importer& log;
  fmi2Type kind;
  fmi2Component c;
  // Filled by the GetFMUstate case of Call and released by the test after its checks; it stays
  // null when that call is refused or another function is under test.
  fmi2FMUstate state = nullptr;

  // Reads the record behind the component handle directly, because the state number and the
  // termination flag are compared with internal values. The test and the unit must therefore agree
  // on the layout of FmuInstance, and c must not be null.
  FmuInstance* Record() const { return static_cast<FmuInstance*>(c); }
  size_t States() const { return static_cast<size_t>(Record()->vars.nx); }
  size_t Indicators() const { return static_cast<size_t>(Record()->vars.ni); }
  // Call uses this for SetTime and DoStep after the log has been cleared, so a record written by
  // this query would be counted with those of the function under test. If the query writes
  // nothing, the result is 0.
  double Time() const {
    double t = 0;
    f.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &t);
    return t;
  }
  void Set(fmi2ValueReference vr, double v) {
    // A failed ASSERT leaves just this function and the caller runs on. The same holds for the
    // nested set-up functions below, which is why the test asks HasFatalFailure once the whole
    // path has run.
    ASSERT_EQ(f.fmi2SetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
  }
  fmi2EventInfo NewDiscreteStates() {
    fmi2EventInfo info{};
    // EXPECT rather than ASSERT, since the fatal macros can be used only in functions that return
    // void.
    EXPECT_EQ(f.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
    return info;
  }
};

// The ways into the conditions, each from a fresh instance.
void Initialising(Instance& r) {
  ASSERT_EQ(r.f.fmi2SetupExperiment(r.c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(r.f.fmi2EnterInitializationMode(r.c), fmi2OK) << r.log.LogText();
}
void Stepping(Instance& r) {
  Initialising(r);
  ASSERT_EQ(r.f.fmi2ExitInitializationMode(r.c), fmi2OK) << r.log.LogText();
}
void InEventMode(Instance& r) {
  Stepping(r);
  // A model-exchange instance is already in event mode when it leaves initialisation mode, while a
  // co-simulation instance is then ready to step and has to ask for event mode.
  if (r.kind == fmi2CoSimulation) {
    ASSERT_EQ(r.f.fmi2EnterEventMode(r.c), fmi2OK);
  }
}
void NeedingNewStates(Instance& r) {
  InEventMode(r);
  // The toggle makes the next update report that another one is needed. Stopping after that single
  // update leaves the instance between two iterations, in StateEventModeNewDiscreteStates.
  r.Set(standin::Toggle, 1);
  EXPECT_TRUE(r.NewDiscreteStates().newDiscreteStatesNeeded);
}
void Converged(Instance& r) {
  InEventMode(r);
  // Updates until the model asks for no further one. The bound of 30 keeps a model that never
  // settles from hanging the test; the state check after the set-up then fails instead.
  for (int i = 0; i < 30 && r.NewDiscreteStates().newDiscreteStatesNeeded; ++i) {
  }
}
void Continuous(Instance& r) {
  // Leaving initialisation already puts a co-simulation instance in StateContinuousTimeMode. Model
  // exchange has to finish the event iteration first and then enter the mode explicitly.
  if (r.kind == fmi2CoSimulation) return Stepping(r);
  Converged(r);
  ASSERT_EQ(r.f.fmi2EnterContinuousTimeMode(r.c), fmi2OK) << r.log.LogText();
}
void Terminated(Instance& r) {
  Continuous(r);
  ASSERT_EQ(r.f.fmi2Terminate(r.c), fmi2OK) << r.log.LogText();
}
// The model ends the simulation at its next event update (demand 5).
void EndingAtTheNextEvent(Instance& r) {
  r.Set(standin::FailCode, standin::ModelTerminates);
  r.Set(standin::FailDemand, 5);
}
void ConvergedAfterTheEnd(Instance& r) {
  InEventMode(r);
  EndingAtTheNextEvent(r);
  // One update is enough: the model ends the run in it, and the table expects the converged state
  // together with the termination flag.
  EXPECT_TRUE(r.NewDiscreteStates().terminateSimulation);
}
void ContinuousAfterTheEnd(Instance& r) {
  if (r.kind == fmi2ModelExchange) {
    // For model exchange the end is reached in event mode, and entering continuous-time mode must
    // still succeed afterwards. Co-simulation meets the end inside a step, which returns
    // fmi2Discard and leaves the state number as it was.
    ConvergedAfterTheEnd(r);
    ASSERT_EQ(r.f.fmi2EnterContinuousTimeMode(r.c), fmi2OK) << r.log.LogText();
    return;
  }
  Stepping(r);
  EndingAtTheNextEvent(r);
  EXPECT_EQ(r.f.fmi2DoStep(r.c, 0, 0.1, fmi2True), fmi2Discard) << r.log.LogText();
}

// A named situation with the path to it and what the record must then show. The state number alone
// does not identify it: StateContinuousTimeMode occurs once with ended false and once with ended
// true, and StateEventIterationConverged likewise.
struct Condition {
  const char* name;
  void (*reach)(Instance&);
  int state;
  bool ended;
  bool scripted;  // needs the stand-in's scripting
};
void Nothing(Instance&) {}
// The paths branch on the kind themselves, so each row serves both kinds. Three of the nine rows
// need scripting, so the stateless model runs through the other six.
const Condition conditions[] = {
    {"instantiated", Nothing, StateInstantiated, false, false},
    {"initialisation mode", Initialising, StateInitializationMode, false, false},
    {"event mode", InEventMode, StateEventMode, false, false},
    {"event mode, new discrete states needed", NeedingNewStates, StateEventModeNewDiscreteStates,
     false, true},
    {"event iteration converged", Converged, StateEventIterationConverged, false, false},
    {"continuous-time mode or stepping", Continuous, StateContinuousTimeMode, false, false},
    {"terminated", Terminated, StateTerminated, false, false},
    {"converged, the model ended the simulation", ConvergedAfterTheEnd,
     StateEventIterationConverged, true, true},
    {"stepping, the model ended the simulation", ContinuousAfterTheEnd, StateContinuousTimeMode,
     true, true},
};

// One call of each function, with arguments that pass every check before the state test.
fmi2Status Call(Fmi2 function, Instance& r) {
  const importer::Functions& f = r.f;
  fmi2Component c = r.c;
  const fmi2ValueReference parameter = importer::Parameter(0), string = standin::Name;
  const fmi2ValueReference state = importer::State(0), derivative = importer::Derivative(0);
  const fmi2ValueReference input = importer::Input(0), output = importer::Output(0);
  // Serves as input and output buffer for the calls that take all states or event indicators, so a
  // model with more than 256 of either needs a larger array.
  double reals[256] = {}, value = 0.5, seed = 1;
  fmi2Integer integers[1] = {}, order = 1;
  fmi2Boolean booleans[1] = {}, enter = fmi2False, terminate = fmi2False;
  fmi2String text = "text";
  fmi2String texts[1] = {};
  fmi2EventInfo info{};
  fmi2FMUstate none = nullptr;
  fmi2Byte bytes[8] = {};
  size_t size = 0;
  fmi2Status status = fmi2OK;
  switch (function) {
    // The test skips this function because it has no instance to start from; the case keeps the
    // switch complete.
    case Fmi2::Instantiate: return fmi2OK;
    case Fmi2::SetDebugLogging: return f.fmi2SetDebugLogging(c, fmi2True, 0, nullptr);
    case Fmi2::FreeInstance:
      f.fmi2FreeInstance(c);
      // Clearing the handle tells the test that the instance is gone, so that its clean-up does
      // not free it a second time.
      r.c = nullptr;
      return fmi2OK;
    case Fmi2::SetupExperiment: return f.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0);
    case Fmi2::EnterInitializationMode: return f.fmi2EnterInitializationMode(c);
    case Fmi2::ExitInitializationMode: return f.fmi2ExitInitializationMode(c);
    case Fmi2::Terminate: return f.fmi2Terminate(c);
    case Fmi2::Reset: return f.fmi2Reset(c);
    case Fmi2::GetReal: return f.fmi2GetReal(c, &parameter, 1, reals);
    case Fmi2::GetInteger: return f.fmi2GetInteger(c, &parameter, 1, integers);
    case Fmi2::GetBoolean: return f.fmi2GetBoolean(c, &parameter, 1, booleans);
    case Fmi2::GetString: return f.fmi2GetString(c, &string, 1, texts);
    case Fmi2::SetReal: return f.fmi2SetReal(c, &parameter, 1, &value);
    case Fmi2::SetInteger: return f.fmi2SetInteger(c, &parameter, 1, integers);
    case Fmi2::SetBoolean: return f.fmi2SetBoolean(c, &parameter, 1, booleans);
    case Fmi2::SetString: return f.fmi2SetString(c, &string, 1, &text);
    case Fmi2::GetFMUstate: return f.fmi2GetFMUstate(c, &r.state);
    // A null state is enough here: where the row lets the body run, the test does not check the
    // status, only that none of the row's refusals was logged.
    case Fmi2::SetFMUstate: return f.fmi2SetFMUstate(c, nullptr);
    case Fmi2::FreeFMUstate: return f.fmi2FreeFMUstate(c, &none);
    case Fmi2::SerializedFMUstateSize: return f.fmi2SerializedFMUstateSize(c, nullptr, &size);
    case Fmi2::SerializeFMUstate: return f.fmi2SerializeFMUstate(c, nullptr, bytes, sizeof bytes);
    case Fmi2::DeSerializeFMUstate:
      return f.fmi2DeSerializeFMUstate(c, bytes, sizeof bytes, &none);
    case Fmi2::GetDirectionalDerivative:
      return f.fmi2GetDirectionalDerivative(c, &derivative, 1, &state, 1, &seed, reals);
    case Fmi2::EnterEventMode: return f.fmi2EnterEventMode(c);
    case Fmi2::NewDiscreteStates: return f.fmi2NewDiscreteStates(c, &info);
    case Fmi2::EnterContinuousTimeMode: return f.fmi2EnterContinuousTimeMode(c);
    case Fmi2::CompletedIntegratorStep:
      return f.fmi2CompletedIntegratorStep(c, fmi2True, &enter, &terminate);
    case Fmi2::SetTime: return f.fmi2SetTime(c, r.Time() + 0.01);
    case Fmi2::SetContinuousStates: return f.fmi2SetContinuousStates(c, reals, r.States());
    case Fmi2::GetDerivatives: return f.fmi2GetDerivatives(c, reals, r.States());
    case Fmi2::GetEventIndicators: return f.fmi2GetEventIndicators(c, reals, r.Indicators());
    case Fmi2::GetContinuousStates: return f.fmi2GetContinuousStates(c, reals, r.States());
    case Fmi2::GetNominalsOfContinuousStates:
      return f.fmi2GetNominalsOfContinuousStates(c, reals, r.States());
    case Fmi2::SetRealInputDerivatives:
      return f.fmi2SetRealInputDerivatives(c, &input, 1, &order, &value);
    case Fmi2::GetRealOutputDerivatives:
      return f.fmi2GetRealOutputDerivatives(c, &output, 1, &order, reals);
    // The step has to start at the instance's present time; any other point could bring a warning
    // about the communication point instead of the answer to the state.
    case Fmi2::DoStep: return f.fmi2DoStep(c, r.Time(), 0.01, fmi2True);
    case Fmi2::CancelStep: return f.fmi2CancelStep(c);
    case Fmi2::GetStatus: return f.fmi2GetStatus(c, fmi2DoStepStatus, &status);
    case Fmi2::GetRealStatus: return f.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, reals);
    case Fmi2::GetIntegerStatus: return f.fmi2GetIntegerStatus(c, fmi2DoStepStatus, integers);
    case Fmi2::GetBooleanStatus: return f.fmi2GetBooleanStatus(c, fmi2Terminated, booleans);
    case Fmi2::GetStringStatus: return f.fmi2GetStringStatus(c, fmi2PendingStatus, texts);
  }
  // Reached only by a value without a case above. Nothing is logged then, so a row that expects an
  // announcement or a refusal fails.
  return fmi2Fatal;
}

// The text of a refusal as the unit writes it.
std::string RefusalText(const EntryPoint& entry, const Refusal& refusal, int state) {
  char text[512];
  // A text has either a place for the state number or places for the tag. The tag is passed twice
  // for texts that use it twice; snprintf ignores an argument the format does not use. A result
  // over 511 characters would be cut and no longer match the log.
  if (refusal.namesState)
    std::snprintf(text, sizeof text, refusal.text, state);
  else
    std::snprintf(text, sizeof text, refusal.text, entry.tag, entry.tag);
  return text;
}

TEST(EntryPoints, EveryFunctionInEveryState) {
  const Target targets[] = {
      {"stand-in", importer::StandinUnitPath(), importer::StandinGUID, true},
      {"stateless", importer::LinearVariantPath("ZentriceStateless"), importer::LinearGUID, false},
  };
  for (const Target& target : targets) {
    Unit unit(target.path.c_str());
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    for (fmi2Type kind : {fmi2ModelExchange, fmi2CoSimulation}) {
      for (const Condition& condition : conditions) {
        if (condition.scripted && !target.scripted) continue;
        // Casting the index works as long as the enumerators of Fmi2 run from 0 to Fmi2Count - 1
        // without gaps.
        for (size_t function = 0; function < Fmi2Count; ++function) {
          const Fmi2 fn = static_cast<Fmi2>(function);
          if (fn == Fmi2::Instantiate) continue;
          // The row is looked up by kind as well, so one function can have different rules for
          // model exchange and co-simulation.
          const EntryPoint& entry = EntryRow(fn, kind);
          SCOPED_TRACE(std::string(target.name) + " " + KindName(kind) + ", " + condition.name +
                       ": " + entry.tag);
          // Each combination gets a fresh instance, since the call may change its state or free
          // it. Resetting the allocator first makes the final block count belong to this instance
          // alone.
          Allocator::Get().Reset();
          Importer log;
          Instance r{unit.fmi(), log, kind,
                unit.fmi().fmi2Instantiate("entry", kind, target.guid, "", log.Callbacks(),
                                           fmi2False, fmi2True)};
          ASSERT_NE(r.c, nullptr) << log.LogText();
          condition.reach(r);
          // Without the intended condition the comparisons below would mean nothing, so the whole
          // test ends here.
          if (::testing::Test::HasFatalFailure()) return;
          // Confirms that the path led where the row says, so a changed set-up cannot quietly test
          // another state.
          ASSERT_EQ(r.Record()->progress.state, condition.state) << log.LogText();
          ASSERT_EQ(r.Record()->progress.terminatedByModel != 0, condition.ended);
          // Condition and state are taken before the call, because the call may move the instance
          // on or free the record they are read from.
          const StateMask now = ConditionOf(r.Record());
          const int state = r.Record()->progress.state;

          log.ClearLog();
          const fmi2Status status = Call(fn, r);
          const std::vector<importer::LogRecord> records = log.Log();
          // Index of the first record after the announcement. A refused function with an
          // announcement must log exactly two records, one without it exactly one.
          size_t next = 0;
          if (entry.announced) {
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records[0].message, std::string(entry.tag) + "...");
            EXPECT_EQ(records[0].status, fmi2OK);
            next = 1;
          }
          if (!Allows(entry, now)) {
            const Refusal& refusal = *RefusalFor(entry, now);
            EXPECT_EQ(status, refusal.status);
            ASSERT_EQ(records.size(), next + 1) << log.LogText();
            EXPECT_EQ(records[next].message, RefusalText(entry, refusal, state));
            EXPECT_EQ(records[next].status, refusal.status);
          } else {
            // An allowed call may still complain about its arguments, so its status is not
            // compared; what must not appear is a refusal text from its row.
            for (const Refusal& refusal : entry.refusals) {
              if (refusal.text == nullptr) continue;
              EXPECT_FALSE(log.Logged(RefusalText(entry, refusal, state))) << log.LogText();
            }
          }

          if (r.c != nullptr) {  // not freed by the call
            // The saved state goes first, as freeing it needs the living instance; left over, it
            // would count as a leaked block below.
            if (r.state != nullptr) r.f.fmi2FreeFMUstate(r.c, &r.state);
            r.f.fmi2FreeInstance(r.c);
          }
          EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
        }
      }
    }
  }
}

}  // namespace
