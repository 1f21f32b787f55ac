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
#include "fmi/entry_points.h"
#include "fmi/finite_values.h"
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
  if (r.category != CategoryStrings || r.level > HighestLevel ||
      instance->vars.strings == nullptr || r.index >= instance->vars.nstr)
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

constexpr const char* ModelFailedText = "%s: dsblock_ failed, QiErr = %d";
constexpr const char* CannotGetText = "%s: cannot get #%c%u#";
constexpr const char* CannotSetText = "%s: cannot set #%c%u#  ";
constexpr const char* NumericValueText = "%s: #%c%u# = %g";
constexpr const char* StageRefusedText =
    "%s: may not change #%c%u# at this stage, setting of variable ignored";
constexpr const char* StringValueText = "%s: #%c%u# = %s";
constexpr char StringLetter = 's';

// One member of the numeric family: its getter and setter (whose tags are the prefixes of
// their texts), the type letter of its references.
struct NumericFamily {
  Fmi2 get;
  Fmi2 set;
  char letter;
  bool discardOnFailure;  // a model failure (QiErr 1) is reported as fmi2Discard
};
constexpr NumericFamily RealFamily{Fmi2::GetReal, Fmi2::SetReal, 'r', true};
constexpr NumericFamily IntegerFamily{Fmi2::GetInteger, Fmi2::SetInteger, 'i', false};
constexpr NumericFamily BooleanFamily{Fmi2::GetBoolean, Fmi2::SetBoolean, 'b', false};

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

// The arrays of nvr references and values: both given unless nvr is 0.
template <class T>
fmi2Status ArraysGiven(FmuInstance* instance, Fmi2 function, const fmi2ValueReference vr[],
                       size_t nvr, T value[]) {
  if (nvr == 0 || (vr != nullptr && value != nullptr)) return fmi2OK;
  return fmiRefuseNullArgument(instance, Tag(function), vr == nullptr ? "vr" : "value");
}

// The getter evaluation shared by the numeric and the String getters: evaluates the model
// when needed; on a failure logs it and returns the status to report, else fmi2OK.
fmi2Status EvaluateForGet(FmuInstance* instance, const char* prefix, int level, bool numeric,
                          bool discardOnFailure) {
  const bool initMode = fmiInStates(instance, GettersEvaluateAfterSet);
  const bool directional = numeric && instance->progress.inDirectionalDerivative;
  const bool stale = numeric ? instance->progress.computedLevel < level && !initMode
                             : instance->progress.computedLevel < level;
  const bool evaluate = stale || (initMode && instance->progress.valuesChanged) || directional;
  if (evaluate) {
    const int demand = directional && level < DemandOutputs ? DemandAllVariables : level;
    const int r = fmiCallDsblock(instance, demand, nullptr, nullptr);
    if (r != 0) {
      const fmi2Status status = r == QiErrFailure && discardOnFailure ? fmi2Discard : fmi2Error;
      fmiLog(instance, status, ModelFailedText, prefix, r);
      return status == fmi2Error ? fmiErrorTerminate(instance) : fmi2Discard;
    }
  }
  // Values of the derivatives level and above are those of an evaluation whose states,
  // derivatives (and indicators) are finite, as fmi2GetDerivatives and fmi2GetEventIndicators
  // hand them out; otherwise the evaluation failed all the same.
  if (numeric && level >= DemandDerivatives) {
    const unsigned scan = ScanStates | ScanDerivatives |
                          (level >= DemandEventIndicators ? ScanIndicators : 0u);
    if (!fmiResultsFinite(instance, scan, fmi2Discard, prefix)) return fmi2Discard;
  }
  return fmi2OK;
}

template <class T>
fmi2Status GetNumeric(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr, T value[],
                      const NumericFamily& f) {
  const char* prefix = Tag(f.get);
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
    fmiLog(instance, fmi2OK, NumericValueText, prefix, f.letter, vr[j],
           static_cast<double>(value[j]));
  }
  return fmi2OK;
}

// Derivatives and outputs are set before initialisation only, auxiliaries also in it unless
// inline integration or full state access allow them always.
bool RefusedAtThisStage(const FmuInstance* instance, unsigned category) {
  if (category == CategoryDerivatives || category == CategoryOutputs)
    return !fmiInStates(instance, SetsDerivativesAndOutputs);
  if (category == CategoryAuxiliaries) {
    const bool inlineIntegration =
        instance->work.IUSER != nullptr && instance->work.IUSER[IuserInlineIntegration] != 0;
    return !fmiInStates(instance, SetsAuxiliaries) && !inlineIntegration &&
           !instance->fullStateAccess;
  }
  return false;
}

template <class T>
fmi2Status SetNumeric(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                      const T value[], const NumericFamily& f) {
  if (nvr == 0) return fmi2OK;
  const char* prefix = Tag(f.set);
  const fmi2Status given = ArraysGiven(instance, f.set, vr, nvr, value);
  if (given != fmi2OK) return given;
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
      if (category == CategoryParameters) {
        instance->progress.parametersChanged = 1;
        if (instance->work.IUSER != nullptr) instance->work.IUSER[IuserNewEventCount] += 1;
      }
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

fmi2Status GetString(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                     fmi2String value[]) {
  constexpr const char* tag = Tag(Fmi2::GetString);
  const fmi2Status evaluated = EvaluateForGet(instance, tag, RequiredLevel(vr, nvr), false, false);
  if (evaluated != fmi2OK) return evaluated;
  for (size_t i = 0; i < nvr; ++i) {
    const char* buffer = StringElement(instance, vr[i]);
    if (buffer == nullptr) {
      fmiLog(instance, fmi2Warning, CannotGetText, tag, StringLetter, vr[i]);
      return fmi2Warning;
    }
    value[i] = buffer;
    fmiLog(instance, fmi2OK, StringValueText, tag, StringLetter, vr[i], buffer);
  }
  return fmi2OK;
}

fmi2Status SetString(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                     const fmi2String value[]) {
  constexpr const char* tag = Tag(Fmi2::SetString);
  const fmi2Status given = ArraysGiven(instance, Fmi2::SetString, vr, nvr, value);
  if (given != fmi2OK) return given;
  for (size_t i = 0; i < nvr; ++i) {
    char* buffer = StringElement(instance, vr[i]);
    if (buffer == nullptr) {
      fmiLog(instance, fmi2Warning, CannotSetText, tag, StringLetter, vr[i]);
      return fmi2Warning;
    }
    if (value[i] == nullptr) return fmiRefuseNullArgument(instance, tag, "value");
    // The text may be this very buffer (a value handed out by the getter): move, not copy.
    const size_t n = strnlen(value[i], StringCopyLength);
    std::memmove(buffer, value[i], n);
    buffer[n] = '\0';
    buffer[StringCopyLength] = '\0';
    if (instance->work.IUSER != nullptr) instance->work.IUSER[IuserNewEventCount] += 1;
    fmiLog(instance, fmi2OK, StringValueText, tag, StringLetter, vr[i], buffer);
  }
  return fmi2OK;
}

// The importer's getter: its arrays checked, then the state test of its row, then get.
template <class T, class Get>
fmi2Status GetEntry(fmi2Component c, Fmi2 function, const fmi2ValueReference vr[], size_t nvr,
                    T value[], Get get) {
  return fmiGuardedEntry(
      c, function, [&](FmuInstance* i) { return ArraysGiven(i, function, vr, nvr, value); },
      [&](FmuInstance* i) { return get(i, vr, nvr, value); });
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
  return GetEntry(c, Fmi2::GetReal, vr, nvr, value, fmiGetReal);
}
fmi2Status fmi2GetInteger(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          fmi2Integer value[]) {
  return GetEntry(c, Fmi2::GetInteger, vr, nvr, value, fmiGetInteger);
}
fmi2Status fmi2GetBoolean(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          fmi2Boolean value[]) {
  return GetEntry(c, Fmi2::GetBoolean, vr, nvr, value, fmiGetBoolean);
}
fmi2Status fmi2GetString(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                         fmi2String value[]) {
  return GetEntry(c, Fmi2::GetString, vr, nvr, value, GetString);
}
fmi2Status fmi2SetReal(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                       const fmi2Real value[]) {
  return fmiGuardedEntry(c, Fmi2::SetReal,
                         [&](FmuInstance* i) { return fmiSetReal(i, vr, nvr, value); });
}
fmi2Status fmi2SetInteger(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          const fmi2Integer value[]) {
  return fmiGuardedEntry(c, Fmi2::SetInteger,
                         [&](FmuInstance* i) { return fmiSetInteger(i, vr, nvr, value); });
}
fmi2Status fmi2SetBoolean(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                          const fmi2Boolean value[]) {
  return fmiGuardedEntry(c, Fmi2::SetBoolean,
                         [&](FmuInstance* i) { return fmiSetBoolean(i, vr, nvr, value); });
}
fmi2Status fmi2SetString(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                         const fmi2String value[]) {
  return fmiGuardedEntry(c, Fmi2::SetString,
                         [&](FmuInstance* i) { return SetString(i, vr, nvr, value); });
}

}  // extern "C"
