// Values by reference (fmi/value_reference.h). Getters evaluate the model lazily up to the
// level they need; setters store only real changes and invalidate what was computed. Integer
// and Boolean values are kept as doubles.
#include "fmi/values.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "fmi/entry_guard.h"
#include "fmi/model_call.h"
#include "fmi/value_reference.h"

namespace {

constexpr int HighestLevel = DemandEventIndicators;  // a higher level field names no variable

constexpr int StringCopyLength = StringSlotBytes - 1;

// The numeric arrays by category, with the count that bounds their index; the strings have
// the String functions only, the other categories name no array.
struct CategoryArray {
  double* FmuVariables::*array;
  uint64_t FmuVariables::*count;
};
constexpr std::array<CategoryArray, 16> CategoryArrays() {
  std::array<CategoryArray, 16> a{};
  a[CategoryParameters] = {&FmuVariables::DP, &FmuVariables::np};
  a[CategoryStates] = {&FmuVariables::X, &FmuVariables::nx};
  a[CategoryDerivatives] = {&FmuVariables::XD, &FmuVariables::nx};
  a[CategoryOutputs] = {&FmuVariables::Y, &FmuVariables::ny};
  a[CategoryInputs] = {&FmuVariables::U, &FmuVariables::nu};
  a[CategoryAuxiliaries] = {&FmuVariables::W, &FmuVariables::nw};
  a[CategoryExtra] = {&FmuVariables::extra1, &FmuVariables::nExtra1};
  a[CategoryExtraAlias] = {&FmuVariables::extra1, &FmuVariables::nExtra1};
  return a;
}
constexpr std::array<CategoryArray, 16> categoryArrays = CategoryArrays();

// The element a numeric reference names, or nullptr when it names none: an unknown category,
// an index outside its array, or a level field above the highest level.
inline double* NumericElement(FmuInstance* instance, fmi2ValueReference vr) {
  const DecodedReference r = Decode(vr);
  const CategoryArray& c = categoryArrays[r.category];
  if (c.array == nullptr || r.level > HighestLevel) return nullptr;
  double* array = instance->vars.*c.array;
  if (array == nullptr || r.index >= instance->vars.*c.count) return nullptr;
  return array + r.index;
}

// The string buffer a reference names, or nullptr.
char* StringElement(FmuInstance* instance, fmi2ValueReference vr) {
  const DecodedReference r = Decode(vr);
  if (r.category != CategoryStrings || r.level > HighestLevel || instance->vars.strings == nullptr ||
      r.index >= instance->vars.nstr)
    return nullptr;
  return instance->vars.strings[r.index];
}

// The largest level among the references (0 for none).
int RequiredLevel(const fmi2ValueReference vr[], size_t nvr) {
  int level = 0;
  for (size_t i = 0; i < nvr; ++i) {
    const int l = Decode(vr[i]).level;
    if (l <= HighestLevel && l > level) level = l;
  }
  return level;
}

constexpr const char* NotBeforeInitText = "%s: Not allowed before call of %s";
constexpr const char* ModelFailedText = "%s: dsblock_ failed, QiErr = %d";
constexpr const char* CannotGetText = "%s: cannot get #%c%u#";
constexpr const char* CannotSetText = "%s: cannot set #%c%u#  ";
constexpr const char* NumericValueText = "%s: #%c%u# = %g";
constexpr const char* StageRefusedText =
    "%s: may not change #%c%u# at this stage, setting of variable ignored";
constexpr const char* StringValueText = "%s: #%c%u# = %s";
constexpr const char* EnterInitName = "fmi2EnterInitializationMode";
constexpr char StringLetter = 's';

// One member of the numeric family.
struct NumericFamily {
  const char* getPrefix;
  const char* setPrefix;
  char letter;
  bool discardOnFailure;  // a model failure (QiErr 1) is reported as fmi2Discard
};
constexpr NumericFamily RealFamily{"fmiGetReal", "fmiSetReal", 'r', true};
constexpr NumericFamily IntegerFamily{"fmiGetInteger", "fmiSetInteger", 'i', false};
constexpr NumericFamily BooleanFamily{"fmiGetBoolean", "fmiSetBoolean", 'b', false};

// Stored double to the importer's type: Integer and Boolean truncate toward zero (values
// outside the int range are clamped, NaN reads as 0).
template <class T>
T FromStored(double v) {
  if constexpr (std::is_same_v<T, double>) {
    return v;
  } else {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<T>(v);
  }
}

// The getter evaluation shared by the numeric and the String getters: evaluates the model
// when needed; on a failure logs it and returns the status to report, else fmi2OK.
fmi2Status EvaluateForGet(FmuInstance* instance, const char* prefix, int level, bool numeric,
                          bool discardOnFailure) {
  const bool initMode = instance->progress.state == StateInitializationMode;
  const bool directional = numeric && instance->progress.inDirectionalDerivative;
  const bool stale = numeric ? instance->progress.computedLevel < level && !initMode
                             : instance->progress.computedLevel < level;
  if (!stale && !(initMode && instance->progress.valuesChanged) && !directional) return fmi2OK;
  const int demand = directional && level < DemandOutputs ? DemandAllVariables : level;
  const int r = fmiCallDsblock(instance, demand, nullptr, nullptr);
  if (r == 0) return fmi2OK;
  const fmi2Status status = r == QiErrFailure && discardOnFailure ? fmi2Discard : fmi2Error;
  fmiLog(instance, status, ModelFailedText, prefix, r);
  return status == fmi2Error ? fmiErrorTerminate(instance) : fmi2Discard;
}

template <class T>
fmi2Status GetNumeric(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr, T value[],
                      const NumericFamily& f) {
  const char* prefix = f.getPrefix;
  if (nvr > 0 && (vr == nullptr || value == nullptr))
    return fmiRefuseNullArgument(instance, prefix, vr == nullptr ? "vr" : "value");
  if (instance->progress.state == StateInstantiated) {
    fmiLog(instance, fmi2Warning, NotBeforeInitText, prefix, EnterInitName);
    return fmi2Warning;
  }
  const fmi2Status evaluated =
      EvaluateForGet(instance, prefix, RequiredLevel(vr, nvr), true, f.discardOnFailure);
  if (evaluated != fmi2OK) return evaluated;
  for (size_t j = 0; j < nvr; ++j) {
    const double* element = NumericElement(instance, vr[j]);
    if (element == nullptr) {
      fmiLog(instance, fmi2Warning, CannotGetText, prefix, f.letter, vr[j]);
      return fmi2Warning;
    }
    value[j] = FromStored<T>(*element);
    fmiLog(instance, fmi2OK, NumericValueText, prefix, f.letter, vr[j], static_cast<double>(value[j]));
  }
  return fmi2OK;
}

// Setting XD and Y is for state 0 only; W for states 0 and 1 unless inline integration or
// full state access allow it always.
bool RefusedAtThisStage(const FmuInstance* instance, unsigned category) {
  const int state = instance->progress.state;
  if (category == CategoryDerivatives || category == CategoryOutputs)
    return state != StateInstantiated;
  if (category == CategoryAuxiliaries) {
    const bool inlineIntegration =
        instance->work.IUSER != nullptr && instance->work.IUSER[IuserInlineIntegration] != 0;
    return state != StateInstantiated && state != StateInitializationMode && !inlineIntegration &&
           !instance->fullStateAccess;
  }
  return false;
}

template <class T>
fmi2Status SetNumeric(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                      const T value[], const NumericFamily& f) {
  if (nvr == 0) return fmi2OK;
  const char* prefix = f.setPrefix;
  if (vr == nullptr || value == nullptr)
    return fmiRefuseNullArgument(instance, prefix, vr == nullptr ? "vr" : "value");
  bool changed = false;
  fmi2Status status = fmi2OK;
  for (size_t j = 0; j < nvr; ++j) {
    const unsigned category = Decode(vr[j]).category;
    if (RefusedAtThisStage(instance, category)) {
      fmiLog(instance, fmi2Warning, StageRefusedText, prefix, f.letter, vr[j]);
      status = fmi2Warning;
      break;
    }
    double* element = NumericElement(instance, vr[j]);
    if (element == nullptr) {
      fmiLog(instance, fmi2Warning, CannotSetText, prefix, f.letter, vr[j]);
      status = fmi2Warning;
      break;
    }
    const double v = static_cast<double>(value[j]);
    if (v != *element || std::isnan(v) || std::isnan(*element)) {
      *element = v;
      changed = true;
      if (category == CategoryParameters && instance->work.IUSER != nullptr)
        instance->work.IUSER[IuserNewEventCount] += 1;
      if (category == CategoryInputs && instance->fmuType == FmuCoSimulation) {
        SyncInputBase(instance, Decode(vr[j]).index);
        instance->progress.inputChangedInStep = 1;
      }
    }
    fmiLog(instance, fmi2OK, NumericValueText, prefix, f.letter, vr[j], v);
  }
  if (changed) {
    instance->progress.computedLevel = 0;
    instance->progress.valuesChanged = 1;
    instance->directional.jacobianDirty = 1;
  }
  return status;
}

constexpr const char* GetStringTag = "fmi2GetString";
constexpr const char* SetStringTag = "fmi2SetString";

fmi2Status GetString(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                     fmi2String value[]) {
  if (nvr > 0 && (vr == nullptr || value == nullptr))
    return fmiRefuseNullArgument(instance, GetStringTag, vr == nullptr ? "vr" : "value");
  if (instance->progress.state == StateInstantiated) {
    fmiLog(instance, fmi2Warning, NotBeforeInitText, GetStringTag, EnterInitName);
    return fmi2Warning;
  }
  const fmi2Status evaluated =
      EvaluateForGet(instance, GetStringTag, RequiredLevel(vr, nvr), false, false);
  if (evaluated != fmi2OK) return evaluated;
  for (size_t i = 0; i < nvr; ++i) {
    const char* buffer = StringElement(instance, vr[i]);
    if (buffer == nullptr) {
      fmiLog(instance, fmi2Warning, CannotGetText, GetStringTag, StringLetter, vr[i]);
      return fmi2Warning;
    }
    value[i] = buffer;
    fmiLog(instance, fmi2OK, StringValueText, GetStringTag, StringLetter, vr[i], buffer);
  }
  return fmi2OK;
}

fmi2Status SetString(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                     const fmi2String value[]) {
  if (nvr > 0 && (vr == nullptr || value == nullptr))
    return fmiRefuseNullArgument(instance, SetStringTag, vr == nullptr ? "vr" : "value");
  for (size_t i = 0; i < nvr; ++i) {
    char* buffer = StringElement(instance, vr[i]);
    if (buffer == nullptr) {
      fmiLog(instance, fmi2Warning, CannotSetText, SetStringTag, StringLetter, vr[i]);
      return fmi2Warning;
    }
    if (value[i] == nullptr) return fmiRefuseNullArgument(instance, SetStringTag, "value");
    // The text may be this very buffer (a value handed out by the getter): move, not copy.
    const size_t n = strnlen(value[i], StringCopyLength);
    std::memmove(buffer, value[i], n);
    buffer[n] = '\0';
    buffer[StringCopyLength] = '\0';
    if (instance->work.IUSER != nullptr) instance->work.IUSER[IuserNewEventCount] += 1;
    fmiLog(instance, fmi2OK, StringValueText, SetStringTag, StringLetter, vr[i], buffer);
  }
  return fmi2OK;
}

}  // namespace

fmi2Status fmiRefuseNullArgument(FmuInstance* instance, const char* tag, const char* argument) {
  fmiLog(instance, fmi2Warning, "%s: argument %s is NULL", tag, argument);
  return fmi2Warning;
}

fmi2Status fmiGetReal(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                      fmi2Real value[]) {
  return GetNumeric(instance, vr, nvr, value, RealFamily);
}
fmi2Status fmiGetInteger(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         fmi2Integer value[]) {
  return GetNumeric(instance, vr, nvr, value, IntegerFamily);
}
fmi2Status fmiGetBoolean(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         fmi2Boolean value[]) {
  return GetNumeric(instance, vr, nvr, value, BooleanFamily);
}
fmi2Status fmiSetReal(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                      const fmi2Real value[]) {
  return SetNumeric(instance, vr, nvr, value, RealFamily);
}
fmi2Status fmiSetInteger(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         const fmi2Integer value[]) {
  return SetNumeric(instance, vr, nvr, value, IntegerFamily);
}
fmi2Status fmiSetBoolean(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         const fmi2Boolean value[]) {
  return SetNumeric(instance, vr, nvr, value, BooleanFamily);
}

extern "C" {

fmi2Status fmi2GetReal(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                       fmi2Real value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiGetReal(i, vr, nvr, value); });
}
fmi2Status fmi2GetInteger(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          fmi2Integer value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiGetInteger(i, vr, nvr, value); });
}
fmi2Status fmi2GetBoolean(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          fmi2Boolean value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiGetBoolean(i, vr, nvr, value); });
}
fmi2Status fmi2GetString(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                         fmi2String value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return GetString(i, vr, nvr, value); });
}
fmi2Status fmi2SetReal(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                       const fmi2Real value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiSetReal(i, vr, nvr, value); });
}
fmi2Status fmi2SetInteger(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          const fmi2Integer value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiSetInteger(i, vr, nvr, value); });
}
fmi2Status fmi2SetBoolean(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          const fmi2Boolean value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiSetBoolean(i, vr, nvr, value); });
}
fmi2Status fmi2SetString(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                         const fmi2String value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return SetString(i, vr, nvr, value); });
}

}  // extern "C"
