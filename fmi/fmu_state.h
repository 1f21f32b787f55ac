// What an FMU-state copy holds of each member of FmuInstance, as one table: the copy follows it
// for the instance's words, a restore for the kind and the counts it checks, and a test checks
// it against the record, so that a member added to the record must be given its place here.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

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

// A member of the record, or of one of its sub-records ("vars.nx").
#define ZEN_FMU_STATE_MEMBER(member, how)                                                      \
  InstanceMember {                                                                             \
    #member, offsetof(FmuInstance, member),                                                    \
        sizeof(decltype(std::declval<FmuInstance&>().member)),                                 \
        alignof(decltype(std::declval<FmuInstance&>().member)),                                \
        std::is_pointer_v<decltype(std::declval<FmuInstance&>().member)>, StateCopy::how       \
  }

// Every member of FmuInstance in declaration order; a sub-record that a copy treats alike
// throughout is one entry. The progress of the run is one word: a save copies it whole.
inline constexpr InstanceMember fmuInstanceMembers[] = {
    ZEN_FMU_STATE_MEMBER(fmuType, Kind),
    ZEN_FMU_STATE_MEMBER(fullStateAccess, Instance),
    ZEN_FMU_STATE_MEMBER(stateCopyValid, Instance),
    ZEN_FMU_STATE_MEMBER(callbacks, Instance),
    ZEN_FMU_STATE_MEMBER(experiment, Instance),
    ZEN_FMU_STATE_MEMBER(logging, Instance),
    ZEN_FMU_STATE_MEMBER(vars.nx, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.nu, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.ny, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.nw, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.np, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.nstr, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.ni, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.nExtra1, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.nExtra2, Dimension),
    ZEN_FMU_STATE_MEMBER(vars.X, Contents),
    ZEN_FMU_STATE_MEMBER(vars.DP, Contents),
    ZEN_FMU_STATE_MEMBER(vars.XD, Contents),
    ZEN_FMU_STATE_MEMBER(vars.U, Contents),
    ZEN_FMU_STATE_MEMBER(vars.Y, Contents),
    ZEN_FMU_STATE_MEMBER(vars.W, Contents),
    ZEN_FMU_STATE_MEMBER(vars.Z, Contents),
    ZEN_FMU_STATE_MEMBER(vars.extra1, Contents),
    ZEN_FMU_STATE_MEMBER(vars.extra2, Contents),
    ZEN_FMU_STATE_MEMBER(vars.nominals, Contents),
    ZEN_FMU_STATE_MEMBER(vars.strings, Contents),
    ZEN_FMU_STATE_MEMBER(vars.stringStart, Instance),
    ZEN_FMU_STATE_MEMBER(vars.statesAtEventStart, Instance),
    ZEN_FMU_STATE_MEMBER(work.DUSER, Contents),
    ZEN_FMU_STATE_MEMBER(work.IUSER, Contents),
    ZEN_FMU_STATE_MEMBER(work.duserArg, Instance),
    ZEN_FMU_STATE_MEMBER(work.iuserArg, Instance),
    ZEN_FMU_STATE_MEMBER(progress, Word),
    ZEN_FMU_STATE_MEMBER(directional.A, Instance),
    ZEN_FMU_STATE_MEMBER(directional.B, Instance),
    ZEN_FMU_STATE_MEMBER(directional.C, Instance),
    ZEN_FMU_STATE_MEMBER(directional.D, Instance),
    ZEN_FMU_STATE_MEMBER(directional.seedBase, Instance),
    ZEN_FMU_STATE_MEMBER(directional.seedPlus, Instance),
    ZEN_FMU_STATE_MEMBER(directional.seedMinus, Instance),
    ZEN_FMU_STATE_MEMBER(directional.resultBase, Instance),
    ZEN_FMU_STATE_MEMBER(directional.resultPlus, Instance),
    ZEN_FMU_STATE_MEMBER(directional.resultMinus, Instance),
    ZEN_FMU_STATE_MEMBER(directional.seedCapacity, Instance),
    ZEN_FMU_STATE_MEMBER(directional.resultCapacity, Instance),
    ZEN_FMU_STATE_MEMBER(directional.derivativeState, Instance),
    ZEN_FMU_STATE_MEMBER(directional.capA, Instance),
    ZEN_FMU_STATE_MEMBER(directional.capB, Instance),
    ZEN_FMU_STATE_MEMBER(directional.capC, Instance),
    ZEN_FMU_STATE_MEMBER(directional.capD, Instance),
    ZEN_FMU_STATE_MEMBER(directional.jacobianDirty, Rebuilt),
    ZEN_FMU_STATE_MEMBER(owned.modelData, Contents),
    ZEN_FMU_STATE_MEMBER(owned.integrator, Contents),
    ZEN_FMU_STATE_MEMBER(owned.resultBuffer, Instance),
    ZEN_FMU_STATE_MEMBER(owned.libraries, Instance),
    ZEN_FMU_STATE_MEMBER(owned.savedBooleans, Instance),
    ZEN_FMU_STATE_MEMBER(owned.resultGeneration, Instance),
    // The driver words stay with the instance: a restore keeps the live run's dimensions and
    // predictor history.
    ZEN_FMU_STATE_MEMBER(driver, Instance),
};

#undef ZEN_FMU_STATE_MEMBER

// A word copied as it is holds a value, never an address (the progress record holds values
// only: fmi/fmi_instance.h).
constexpr bool WordsHoldValues() {
  for (const InstanceMember& m : fmuInstanceMembers)
    if (m.copy == StateCopy::Word && m.pointer) return false;
  return true;
}
static_assert(WordsHoldValues(), "a pointer is copied as a word");
