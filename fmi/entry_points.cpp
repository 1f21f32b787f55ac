// The check of an entry point's row against the instance (fmi/entry_points.h).
#include "fmi/entry_points.h"

// Tests the instance's condition bits against the row's mask; if one falls outside it, logs the
// first matching refusal and returns its status.
fmi2Status fmiEntryRefusal(FmuInstance* instance, const EntryPoint& entry) {
  const StateMask condition = ConditionOf(instance);
  if (Allows(entry, condition)) return fmi2OK;
  // Never null here: the static_assert on RowsAnswerEveryCondition gives each condition outside
  // the mask a refusal.
  const Refusal& r = *RefusalFor(entry, condition);
  if (r.namesState)
    fmiLog(instance, r.status, r.text, instance->progress.state);
  else
    fmiLog(instance, r.status, r.text, entry.tag, entry.tag);
  return r.status;
}

void fmiAnnounce(FmuInstance* instance, const EntryPoint& entry) {
  if (entry.announced) fmiLog(instance, fmi2OK, "%s...", entry.tag);
}
