// The FMI functions as data. One row per function, or per unit kind where the kinds differ:
// the tag of its texts, the instance states in which its body runs, the refusal it gives in
// the others and whether it announces itself with "%s..." before anything else.
// fmiGuardedEntry (fmi/entry_guard.h) applies the row before the body runs. The bodies test no
// state themselves, except where the state decides what a body does: those masks close this
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fmi/fmi_instance.h"

// The FMI functions that take an instance, and fmi2Instantiate, whose row only gives its tag
// (it has no instance to check). fmi2GetTypesPlatform and fmi2GetVersion log nothing.
enum class Fmi2 : uint8_t {
  Instantiate,
  SetDebugLogging,
  FreeInstance,
  SetupExperiment,
  EnterInitializationMode,
  ExitInitializationMode,
  Terminate,
  Reset,
  GetReal,
  GetInteger,
  GetBoolean,
  GetString,
  SetReal,
  SetInteger,
  SetBoolean,
  SetString,
  GetFMUstate,
  SetFMUstate,
  FreeFMUstate,
  SerializedFMUstateSize,
  SerializeFMUstate,
  DeSerializeFMUstate,
  GetDirectionalDerivative,
  EnterEventMode,
  NewDiscreteStates,
  EnterContinuousTimeMode,
  CompletedIntegratorStep,
  SetTime,
  SetContinuousStates,
  GetDerivatives,
  GetEventIndicators,
  GetContinuousStates,
  GetNominalsOfContinuousStates,
  SetRealInputDerivatives,
  GetRealOutputDerivatives,
  DoStep,
  CancelStep,
  GetStatus,
  GetRealStatus,
  GetIntegerStatus,
  GetBooleanStatus,
  GetStringStatus,
};
constexpr size_t Fmi2Count = static_cast<size_t>(Fmi2::GetStringStatus) + 1;

// The condition of an instance as a row sees it: its state, counted apart for a model with
// continuous states (bits 0-7) and for one without (bits 8-15), and whether the model ended
// the simulation (bit 16). A mask names a set of conditions.
using StateMask = uint32_t;

constexpr StateMask StateBit(int state, bool withStates) {
  return 1u << (state + (withStates ? 0 : 8));
}
constexpr StateMask States(int state) { return StateBit(state, true) | StateBit(state, false); }

constexpr StateMask Instantiated = States(StateInstantiated);
constexpr StateMask Initialising = States(StateInitializationMode);
constexpr StateMask Reserved = States(StateReserved);
constexpr StateMask EventMode = States(StateEventMode);
constexpr StateMask NewStatesNeeded = States(StateEventModeNewDiscreteStates);
constexpr StateMask Converged = States(StateEventIterationConverged);
constexpr StateMask Continuous = States(StateContinuousTimeMode);
constexpr StateMask Terminated = States(StateTerminated);
constexpr StateMask EveryState = 0xFFFFu;
constexpr StateMask ModelEnded = 1u << 16;

// The same states of a model with continuous states only, or of one without.
constexpr StateMask WithStates(StateMask states) { return states & 0x00FFu; }
constexpr StateMask WithoutStates(StateMask states) { return states & 0xFF00u; }
// The conditions in which a row runs its body in the given states, whether or not the model
// ended the simulation; Always and Never as rows use them.
constexpr StateMask RunsIn(StateMask states) { return states | ModelEnded; }
constexpr StateMask Always = RunsIn(EveryState);
constexpr StateMask Never = 0;

inline StateMask ConditionOf(const FmuInstance* instance) {
  return StateBit(instance->progress.state, instance->vars.nx > 0) |
         (instance->progress.terminatedByModel ? ModelEnded : 0);
}
// Whether the instance is in one of the states of the mask.
inline bool fmiInStates(const FmuInstance* instance, StateMask states) {
  return (StateBit(instance->progress.state, instance->vars.nx > 0) & states) != 0;
}

enum : unsigned { ForModelExchange = 1, ForCoSimulation = 2, ForBoth = 3 };

struct Refusal {
  StateMask when;     // the conditions it answers
  fmi2Status status;
  const char* text;   // formatted with the tag (given twice), or with the state number
  bool namesState;
};

struct EntryPoint {
  Fmi2 function;
  unsigned kinds;
  const char* tag;
  StateMask allowed;   // the body runs when every bit of the instance's condition is here
  bool announced;      // "%s..." with the tag, at status OK, before any check
  Refusal refusals[3];  // otherwise the first whose conditions hold refuses the call
};

constexpr bool Announced = true, Quiet = false;

// Texts of refusals that several rows give.
constexpr const char* NotInThisState = "%s: not allowed in this state";
constexpr const char* BeforeInitialization =
    "%s: fmi2EnterInitializationMode must be called before calling %s";
constexpr const char* GetterBeforeInitialization =
    "%s: Not allowed before call of fmi2EnterInitializationMode";

constexpr Refusal Refuse(StateMask when, const char* text) {
  return {when, fmi2Warning, text, false};
}

// clang-format off
inline constexpr EntryPoint entryPoints[] = {
    {Fmi2::Instantiate, ForBoth, "fmi2Instantiate", Always, Quiet, {}},
    {Fmi2::SetDebugLogging, ForBoth, "fmi2SetDebugLogging", Always, Quiet, {}},
    {Fmi2::FreeInstance, ForBoth, "fmi2FreeInstance", Always, Quiet, {}},
    // The experiment is set before initialisation: a later start time would move the time
    // behind the integrator's back.
    {Fmi2::SetupExperiment, ForBoth, "fmi2SetupExperiment", RunsIn(Instantiated), Quiet,
     {Refuse(EveryState & ~Instantiated, NotInThisState)}},
    {Fmi2::EnterInitializationMode, ForBoth, "fmi2EnterInitializationMode", RunsIn(Instantiated),
     Announced,
     {{EveryState & ~Instantiated, fmi2Warning, "model cannot be initialized in current state(%d)",
       true}}},
    {Fmi2::ExitInitializationMode, ForModelExchange, "fmi2ExitInitializationMode",
     RunsIn(Initialising), Announced,
     {Refuse(EveryState & ~Initialising, "%s: may only called in initialization mode")}},
    {Fmi2::ExitInitializationMode, ForCoSimulation, "fmiExitInitializationMode",
     RunsIn(Initialising), Announced,
     {Refuse(EveryState & ~Initialising, "%s: may only called in initialization mode")}},
    {Fmi2::Terminate, ForModelExchange, "fmi2Terminate", RunsIn(EveryState & ~Terminated), Quiet,
     {Refuse(Terminated, "%s: already terminated, ignoring call")}},
    {Fmi2::Terminate, ForCoSimulation, "fmi2Terminate", RunsIn(EveryState & ~Terminated),
     Announced, {Refuse(Terminated, "%s: already terminated, ignoring call")}},
    // Every state: the body decides what a reset does in it.
    {Fmi2::Reset, ForBoth, "fmi2Reset", Always, Announced, {}},

    // Values: the getters refuse the instantiated state, the setters decide by variable.
    {Fmi2::GetReal, ForBoth, "fmiGetReal", RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, GetterBeforeInitialization)}},
    {Fmi2::GetInteger, ForBoth, "fmiGetInteger", RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, GetterBeforeInitialization)}},
    {Fmi2::GetBoolean, ForBoth, "fmiGetBoolean", RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, GetterBeforeInitialization)}},
    {Fmi2::GetString, ForBoth, "fmi2GetString", RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, GetterBeforeInitialization)}},
    {Fmi2::SetReal, ForBoth, "fmiSetReal", Always, Quiet, {}},
    {Fmi2::SetInteger, ForBoth, "fmiSetInteger", Always, Quiet, {}},
    {Fmi2::SetBoolean, ForBoth, "fmiSetBoolean", Always, Quiet, {}},
    {Fmi2::SetString, ForBoth, "fmi2SetString", Always, Quiet, {}},

    // FMU states and directional derivatives.
    {Fmi2::GetFMUstate, ForBoth, "fmi2GetFMUstate", Always, Quiet, {}},
    {Fmi2::SetFMUstate, ForBoth, "fmi2SetFMUstate", Always, Quiet, {}},
    {Fmi2::FreeFMUstate, ForBoth, "fmi2FreeFMUstate", Always, Quiet, {}},
    {Fmi2::SerializedFMUstateSize, ForBoth, "fmi2SerializedFMUstateSize", Always, Quiet, {}},
    {Fmi2::SerializeFMUstate, ForBoth, "fmi2SerializeFMUstate", Always, Quiet, {}},
    {Fmi2::DeSerializeFMUstate, ForBoth, "fmi2DeSerializeFMUstate", Always, Quiet, {}},
    {Fmi2::GetDirectionalDerivative, ForBoth, "fmi2GetDirectionalDerivative", Always, Quiet, {}},

    // The model-exchange calls (a co-simulation instance takes those of event mode too).
    {Fmi2::EnterEventMode, ForBoth, "fmi2EnterEventMode", RunsIn(Continuous), Announced,
     {Refuse(EveryState & ~Continuous, "%s: may only be called in continuous time mode")}},
    {Fmi2::NewDiscreteStates, ForModelExchange, "fmi2NewDiscreteStates",
     RunsIn(Reserved | EventMode | NewStatesNeeded | Converged | WithoutStates(Continuous)),
     Announced,
     {Refuse(Instantiated | Initialising | WithStates(Continuous) | Terminated,
             "%s: may only be called in event mode")}},
    {Fmi2::NewDiscreteStates, ForCoSimulation, "fmi2NewDiscreteStates",
     RunsIn(Reserved | EventMode | NewStatesNeeded | Converged | Continuous), Announced,
     {Refuse(Instantiated | Initialising | Terminated, "%s: may only be called in event mode")}},
    {Fmi2::EnterContinuousTimeMode, ForBoth, "fmi2EnterContinuousTimeMode", RunsIn(Converged),
     Announced,
     {Refuse(EveryState & ~Converged, "%s: may only be called when exited event mode")}},
    {Fmi2::CompletedIntegratorStep, ForBoth, "fmi2CompletedIntegratorStep", Always, Quiet, {}},
    // A model without states may leave event mode by setting the time; a co-simulation
    // instance keeps its time with its integrator.
    {Fmi2::SetTime, ForModelExchange, "fmi2SetTime",
     RunsIn(Instantiated | Continuous | WithoutStates(Converged)), Quiet,
     {Refuse(WithStates(Converged),
             "%s: only allowed for discrete models when not in continuous time mode"),
      Refuse(Initialising | Reserved | EventMode | NewStatesNeeded | Terminated, NotInThisState)}},
    {Fmi2::SetTime, ForCoSimulation, "fmi2SetTime", Never, Quiet,
     {Refuse(EveryState | ModelEnded, NotInThisState)}},
    {Fmi2::SetContinuousStates, ForBoth, "fmi2SetContinuousStates", Always, Quiet, {}},
    {Fmi2::GetDerivatives, ForBoth, "fmi2GetDerivatives", RunsIn(EveryState & ~Instantiated),
     Quiet, {Refuse(Instantiated, BeforeInitialization)}},
    {Fmi2::GetEventIndicators, ForBoth, "fmi2GetEventIndicators",
     RunsIn(EveryState & ~(Instantiated | Initialising)), Quiet,
     {Refuse(Instantiated | Initialising,
             "%s: fmi2ExitInitializationMode must be called before calling %s")}},
    {Fmi2::GetContinuousStates, ForBoth, "fmi2GetContinuousStates",
     RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, "%s: fmiEnterInitializationMode must be called before calling %s")}},
    {Fmi2::GetNominalsOfContinuousStates, ForBoth, "fmi2GetNominalsOfContinuousStates", Always,
     Quiet, {}},

    // The co-simulation calls.
    {Fmi2::SetRealInputDerivatives, ForBoth, "fmi2SetRealInputDerivatives",
     RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, BeforeInitialization)}},
    {Fmi2::GetRealOutputDerivatives, ForBoth, "fmi2GetRealOutputDerivatives",
     RunsIn(EveryState & ~Instantiated), Quiet,
     {Refuse(Instantiated, BeforeInitialization)}},
    {Fmi2::DoStep, ForModelExchange, "fmi2DoStep", Never, Quiet,
     {Refuse(EveryState | ModelEnded, "%s: only allowed for fmuType fmi2CoSimulation")}},
    // Event mode entered through the model-exchange calls: the step could not set its times.
    {Fmi2::DoStep, ForCoSimulation, "fmi2DoStep", Continuous, Quiet,
     {Refuse(Instantiated | Initialising,
             "%s: Initialization must be finished before calling fmiDoStep"),
      Refuse(Terminated | ModelEnded, "%s: model is terminated"),
      Refuse(Reserved | EventMode | NewStatesNeeded | Converged, NotInThisState)}},
    {Fmi2::CancelStep, ForBoth, "fmi2CancelStep", Always, Quiet, {}},
    {Fmi2::GetStatus, ForBoth, "fmi2GetStatus", Always, Quiet, {}},
    {Fmi2::GetRealStatus, ForBoth, "fmi2GetRealStatus", Always, Quiet, {}},
    {Fmi2::GetIntegerStatus, ForBoth, "fmi2GetIntegerStatus", Always, Quiet, {}},
    {Fmi2::GetBooleanStatus, ForBoth, "fmi2GetBooleanStatus", Always, Quiet, {}},
    {Fmi2::GetStringStatus, ForBoth, "fmi2GetStringStatus", Always, Quiet, {}},
};
// clang-format on

constexpr size_t EntryPointCount = sizeof entryPoints / sizeof entryPoints[0];

// The row of each function for each kind.
struct EntryIndex {
  uint8_t row[Fmi2Count][2];
  bool complete;  // every function has exactly one row for each kind
};
constexpr EntryIndex BuildEntryIndex() {
  EntryIndex index{};
  int seen[Fmi2Count][2] = {};
  for (size_t r = 0; r < EntryPointCount; ++r)
    for (int kind = 0; kind < 2; ++kind)
      if ((entryPoints[r].kinds & (1u << kind)) != 0) {
        const auto f = static_cast<size_t>(entryPoints[r].function);
        index.row[f][kind] = static_cast<uint8_t>(r);
        ++seen[f][kind];
      }
  index.complete = true;
  for (size_t f = 0; f < Fmi2Count; ++f)
    for (int kind = 0; kind < 2; ++kind) index.complete = index.complete && seen[f][kind] == 1;
  return index;
}
inline constexpr EntryIndex entryIndex = BuildEntryIndex();
static_assert(entryIndex.complete, "a function lacks its row for a kind, or has two");

constexpr const EntryPoint& EntryRow(Fmi2 function, int fmuType) {
  return entryPoints[entryIndex.row[static_cast<size_t>(function)]
                                   [fmuType == FmuCoSimulation ? 1 : 0]];
}
constexpr const char* Tag(Fmi2 function, int fmuType = FmuModelExchange) {
  return EntryRow(function, fmuType).tag;
}

// The first refusal of a row that answers a condition: its index, or -1 for none.
constexpr int RefusalIndex(const EntryPoint& entry, StateMask condition) {
  for (int i = 0; i < 3; ++i)
    if ((entry.refusals[i].when & condition) != 0) return i;
  return -1;
}
inline const Refusal* RefusalFor(const EntryPoint& entry, StateMask condition) {
  const int i = RefusalIndex(entry, condition);
  return i < 0 ? nullptr : &entry.refusals[i];
}
constexpr bool Allows(const EntryPoint& entry, StateMask condition) {
  return (condition & ~entry.allowed) == 0;
}

// Each row answers every condition once: the body runs, or a refusal that is no fmi2OK.
constexpr bool RowsAnswerEveryCondition() {
  for (const EntryPoint& e : entryPoints)
    for (int state = 0; state < 8; ++state)
      for (bool withStates : {true, false})
        for (StateMask ended : {StateMask{0}, ModelEnded}) {
          const StateMask condition = StateBit(state, withStates) | ended;
          const int r = RefusalIndex(e, condition);
          if (Allows(e, condition) == (r >= 0)) return false;
          if (r >= 0 && e.refusals[r].status == fmi2OK) return false;
        }
  return true;
}
static_assert(RowsAnswerEveryCondition(), "a row runs and refuses, or neither, in a condition");

// The refusal of the row in the instance's condition, logged; fmi2OK when the row lets the
// body run.
fmi2Status fmiEntryRefusal(FmuInstance* instance, const EntryPoint& entry);
// "%s..." with the tag of an announced row.
void fmiAnnounce(FmuInstance* instance, const EntryPoint& entry);

// States that decide what a body does.
// The model call (fmi/model_call.cpp): before the event iteration plain calls, in
// initialisation mode the initialisation demand, in event mode the event update.
constexpr StateMask CallsBeforeEvents = Instantiated | Initialising;
constexpr StateMask CallsInitialisation = Initialising;
constexpr StateMask CallsEventUpdate = EventMode | NewStatesNeeded | Converged;
// The getters evaluate after every set in initialisation mode, whatever the level.
constexpr StateMask GettersEvaluateAfterSet = Initialising;
// Derivatives and outputs are set before initialisation only; auxiliaries also in it (unless
// inline integration or full state access allow them always).
constexpr StateMask SetsDerivativesAndOutputs = Instantiated;
constexpr StateMask SetsAuxiliaries = Instantiated | Initialising;
// fmi2SetTime leaves event mode of a model without states.
constexpr StateMask TimeLeavesEventMode = Converged;
// Termination: an instance never initialised has no terminal section to run, and the error
// path ends it at once.
constexpr StateMask NothingToEnd = Instantiated;
// fmi2Reset: nothing to do before initialisation; from a running instance it terminates first;
// a terminated one is reset at once; in the reserved state it only reports completion.
constexpr StateMask AlreadyReset = Instantiated;
constexpr StateMask ResetTerminatesFirst =
    Initialising | EventMode | NewStatesNeeded | Converged | Continuous;
