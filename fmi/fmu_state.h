// What an FMU-state copy holds of each member of FmuInstance, as one table: the copy follows it
// for the instance's words, a restore for the kind and the counts it checks, and a test checks
// it against the record, so that a member added to the record must be given its place here.
#pragma once

#include <cstddef>
#include <type_traits>

#include "fmi/fmi_instance.h"

enum class StateCopy {
  Word,       // copied as it is by every save and restore
  Contents,   // the copy holds the contents of the block in a block of its own
  Dimension,  // a count of the blocks: a copy of other counts is refused
  Kind,       // the unit kind: a copy of another kind is refused
  Rebuilt,    // not copied: a restore marks the directional-derivative matrices for rebuilding
  Instance,   // not copied: stays with the instance (settings, names, callbacks, buffers, log)
};

struct InstanceMember {
  const char* name;
  size_t offset;
  size_t size;
  size_t alignment;
  bool pointer;
  StateCopy copy;
};

#define ZEN_FMU_STATE_MEMBER(member, how)                                                      \
  InstanceMember {                                                                             \
    #member, offsetof(FmuInstance, member), sizeof(FmuInstance::member),                       \
        alignof(decltype(FmuInstance::member)),                                                \
        std::is_pointer_v<decltype(FmuInstance::member)>, StateCopy::how                       \
  }

// Every member of FmuInstance in declaration order.
inline constexpr InstanceMember fmuInstanceMembers[] = {
    ZEN_FMU_STATE_MEMBER(startTime, Instance),
    ZEN_FMU_STATE_MEMBER(stopTimeDefined, Instance),
    ZEN_FMU_STATE_MEMBER(stopTime, Instance),
    ZEN_FMU_STATE_MEMBER(toleranceDefined, Instance),
    ZEN_FMU_STATE_MEMBER(tolerance, Instance),
    ZEN_FMU_STATE_MEMBER(fmuType, Kind),
    ZEN_FMU_STATE_MEMBER(instanceName, Instance),
    ZEN_FMU_STATE_MEMBER(loggingOn, Instance),
    ZEN_FMU_STATE_MEMBER(nx, Dimension),
    ZEN_FMU_STATE_MEMBER(nu, Dimension),
    ZEN_FMU_STATE_MEMBER(ny, Dimension),
    ZEN_FMU_STATE_MEMBER(nw, Dimension),
    ZEN_FMU_STATE_MEMBER(np, Dimension),
    ZEN_FMU_STATE_MEMBER(nstr, Dimension),
    ZEN_FMU_STATE_MEMBER(ni, Dimension),
    ZEN_FMU_STATE_MEMBER(nExtra1, Dimension),
    ZEN_FMU_STATE_MEMBER(nExtra2, Dimension),
    ZEN_FMU_STATE_MEMBER(X, Contents),
    ZEN_FMU_STATE_MEMBER(DP, Contents),
    ZEN_FMU_STATE_MEMBER(XD, Contents),
    ZEN_FMU_STATE_MEMBER(U, Contents),
    ZEN_FMU_STATE_MEMBER(Y, Contents),
    ZEN_FMU_STATE_MEMBER(W, Contents),
    ZEN_FMU_STATE_MEMBER(Z, Contents),
    ZEN_FMU_STATE_MEMBER(extra1, Contents),
    ZEN_FMU_STATE_MEMBER(extra2, Contents),
    ZEN_FMU_STATE_MEMBER(nominals, Contents),
    ZEN_FMU_STATE_MEMBER(strings, Contents),
    ZEN_FMU_STATE_MEMBER(stringStart, Instance),
    ZEN_FMU_STATE_MEMBER(statesAtEventStart, Instance),
    ZEN_FMU_STATE_MEMBER(callbacks, Instance),
    ZEN_FMU_STATE_MEMBER(time, Word),
    ZEN_FMU_STATE_MEMBER(computedLevel, Word),
    ZEN_FMU_STATE_MEMBER(pendingText, Instance),
    ZEN_FMU_STATE_MEMBER(pendingEnd, Instance),
    ZEN_FMU_STATE_MEMBER(state, Word),
    ZEN_FMU_STATE_MEMBER(terminatedByModel, Word),
    ZEN_FMU_STATE_MEMBER(resultGeneration, Instance),
    ZEN_FMU_STATE_MEMBER(resultBuffer, Instance),
    ZEN_FMU_STATE_MEMBER(DUSER, Contents),
    ZEN_FMU_STATE_MEMBER(IUSER, Contents),
    ZEN_FMU_STATE_MEMBER(duserArg, Instance),
    ZEN_FMU_STATE_MEMBER(iuserArg, Instance),
    ZEN_FMU_STATE_MEMBER(integrator, Contents),
    ZEN_FMU_STATE_MEMBER(stateCopyValid, Instance),
    ZEN_FMU_STATE_MEMBER(valuesChanged, Word),
    ZEN_FMU_STATE_MEMBER(newDiscreteStatesNeeded, Word),
    ZEN_FMU_STATE_MEMBER(jacobianDirty, Rebuilt),
    ZEN_FMU_STATE_MEMBER(inDirectionalDerivative, Word),
    ZEN_FMU_STATE_MEMBER(inputChangedInStep, Word),
    ZEN_FMU_STATE_MEMBER(capA, Instance),
    ZEN_FMU_STATE_MEMBER(capB, Instance),
    ZEN_FMU_STATE_MEMBER(capC, Instance),
    ZEN_FMU_STATE_MEMBER(capD, Instance),
    ZEN_FMU_STATE_MEMBER(A, Instance),
    ZEN_FMU_STATE_MEMBER(B, Instance),
    ZEN_FMU_STATE_MEMBER(C, Instance),
    ZEN_FMU_STATE_MEMBER(D, Instance),
    ZEN_FMU_STATE_MEMBER(seedCapacity, Instance),
    ZEN_FMU_STATE_MEMBER(resultCapacity, Instance),
    ZEN_FMU_STATE_MEMBER(seedBase, Instance),
    ZEN_FMU_STATE_MEMBER(seedPlus, Instance),
    ZEN_FMU_STATE_MEMBER(seedMinus, Instance),
    ZEN_FMU_STATE_MEMBER(resultBase, Instance),
    ZEN_FMU_STATE_MEMBER(resultPlus, Instance),
    ZEN_FMU_STATE_MEMBER(resultMinus, Instance),
    ZEN_FMU_STATE_MEMBER(derivativeState, Instance),
    ZEN_FMU_STATE_MEMBER(firstEventCall, Word),
    ZEN_FMU_STATE_MEMBER(stepEventSeen, Word),
    ZEN_FMU_STATE_MEMBER(libraries, Instance),
    ZEN_FMU_STATE_MEMBER(lastQiErr, Word),
    ZEN_FMU_STATE_MEMBER(modelData, Contents),
    ZEN_FMU_STATE_MEMBER(inlineStepCount, Word),
    ZEN_FMU_STATE_MEMBER(fullStateAccess, Word),
    ZEN_FMU_STATE_MEMBER(savedBooleans, Instance),
};

#undef ZEN_FMU_STATE_MEMBER

// A word copied as it is holds a value, never an address.
constexpr bool WordsHoldValues() {
  for (const InstanceMember& m : fmuInstanceMembers)
    if (m.copy == StateCopy::Word && m.pointer) return false;
  return true;
}
static_assert(WordsHoldValues(), "a pointer is copied as a word");
