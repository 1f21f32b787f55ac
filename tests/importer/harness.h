// The test importer: loads a built unit with dlopen, resolves the 44 FMI 2.0 functions by name
// and supplies the callbacks an importer would: a logger that formats the message printf-style
// with its arguments and records it, and a tracking zero-filling allocator that reports leaks
// and double frees and can be told to fail one allocation.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "fmi/fmi2.h"

#define FMI2_FUNCTIONS(X)                                                                    \
  X(fmi2GetTypesPlatform) X(fmi2GetVersion) X(fmi2SetDebugLogging) X(fmi2Instantiate)        \
  X(fmi2FreeInstance) X(fmi2SetupExperiment) X(fmi2EnterInitializationMode)                  \
  X(fmi2ExitInitializationMode) X(fmi2Terminate) X(fmi2Reset) X(fmi2GetReal)                 \
  X(fmi2GetInteger) X(fmi2GetBoolean) X(fmi2GetString) X(fmi2SetReal) X(fmi2SetInteger)      \
  X(fmi2SetBoolean) X(fmi2SetString) X(fmi2GetFMUstate) X(fmi2SetFMUstate)                   \
  X(fmi2FreeFMUstate) X(fmi2SerializedFMUstateSize) X(fmi2SerializeFMUstate)                 \
  X(fmi2DeSerializeFMUstate) X(fmi2GetDirectionalDerivative) X(fmi2EnterEventMode)           \
  X(fmi2NewDiscreteStates) X(fmi2EnterContinuousTimeMode) X(fmi2CompletedIntegratorStep)     \
  X(fmi2SetTime) X(fmi2SetContinuousStates) X(fmi2GetDerivatives) X(fmi2GetEventIndicators)  \
  X(fmi2GetContinuousStates) X(fmi2GetNominalsOfContinuousStates)                            \
  X(fmi2SetRealInputDerivatives) X(fmi2GetRealOutputDerivatives) X(fmi2DoStep)               \
  X(fmi2CancelStep) X(fmi2GetStatus) X(fmi2GetRealStatus) X(fmi2GetIntegerStatus)            \
  X(fmi2GetBooleanStatus) X(fmi2GetStringStatus)

namespace importer {

// Paths of the units built with the tests.
const char* UnitPath();         // Zentrice.so, the real unit
const char* StandinUnitPath();  // ZentriceStandin.so, the FMI layer over the stand-in model
const char* LinearUnitPath();   // ZentriceLinear.so, over the linear stand-in (x' = A·x + B·u)
// A variant of the linear stand-in's unit built beside it ("ZentriceStateless",
// "ZentriceLinearFullAccess", "ZentriceLinearAnalytic").
std::string LinearVariantPath(const char* unit);

// The stand-in models' GUIDs.
extern const char* const StandinGUID;
extern const char* const LinearGUID;

// Value references: bits 28-31 the level that makes the value valid, bits 24-27 the array,
// bits 0-23 the index.
constexpr fmi2ValueReference ValueRef(unsigned level, unsigned array, unsigned index) {
  return (level << 28) | (array << 24) | index;
}
constexpr fmi2ValueReference Parameter(unsigned k) { return ValueRef(0, 1, k); }
constexpr fmi2ValueReference State(unsigned k) { return ValueRef(0, 2, k); }
constexpr fmi2ValueReference Derivative(unsigned k) { return ValueRef(2, 3, k); }
constexpr fmi2ValueReference Output(unsigned k) { return ValueRef(1, 4, k); }
constexpr fmi2ValueReference Input(unsigned k) { return ValueRef(0, 5, k); }
constexpr fmi2ValueReference Auxiliary(unsigned k) { return ValueRef(3, 6, k); }

struct Functions {
#define ZEN_DECLARE_FMI_MEMBER(name) decltype(&::name) name = nullptr;
  FMI2_FUNCTIONS(ZEN_DECLARE_FMI_MEMBER)
#undef ZEN_DECLARE_FMI_MEMBER
};

// One loaded unit; unloads it at the end of its life.
class Unit {
 public:
  explicit Unit(const char* path);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }
  const Functions& fmi() const { return fmi_; }
  void* Handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
  Functions fmi_;
};

struct LogRecord {
  std::string instanceName;
  fmi2Status status;
  std::string category;
  std::string message;  // formatted with the logger's arguments, as importers do
};

// The process-wide tracking allocator behind allocateMemory/freeMemory (the FMI callbacks
// carry no environment pointer).
class Allocator {
 public:
  static Allocator& Get();
  void* Allocate(size_t nobj, size_t size);
  void Free(void* p);
  void Reset();                  // forget all records (blocks still live are leaked)
  void FailAt(long n);           // the n-th allocation from now (1-based) returns NULL; 0 off
  size_t LiveBlocks() const;
  long Allocations() const;      // allocations since Reset
  long DoubleFrees() const;
  long UnknownFrees() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<void*, size_t> live_;
  long allocations_ = 0;
  long failAt_ = 0;
  long doubleFrees_ = 0;
  long unknownFrees_ = 0;
  std::vector<void*> freed_;
};

// The importer side of one or more instances: callbacks and the recorded log.
class Importer {
 public:
  Importer();
  const fmi2CallbackFunctions* Callbacks() const { return &callbacks_; }
  std::vector<LogRecord> Log() const;
  void ClearLog();
  // True when some recorded message equals text (and has the status, when given).
  bool Logged(const std::string& text, int status = -1) const;
  // The recorded messages, one per line, for failure output.
  std::string LogText() const;

 private:
  static void Logger(fmi2ComponentEnvironment env, fmi2String instanceName, fmi2Status status,
                     fmi2String category, fmi2String message, ...);
  fmi2CallbackFunctions callbacks_;
  mutable std::mutex mutex_;
  std::vector<LogRecord> log_;
};

}  // namespace importer
