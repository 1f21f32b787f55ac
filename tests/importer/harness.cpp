/*
 * Loads a unit's shared library, looks up its FMI functions by name, and supplies the logger and
 * memory callbacks handed to its instances. The memory callbacks go to one allocator shared by the
 * whole process, so its counts mix the blocks of every unit and instance until Reset. Log records
 * go instead to the Importer whose address travels as the component environment. The allocator and
 * each Importer guard their own records with a mutex.
 */
#include "importer/harness.h"

#include <dlfcn.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace importer {

const char* UnitPath() { return ZENTRICE_UNIT_PATH; }
const char* StandinUnitPath() { return ZENTRICE_STANDIN_PATH; }
const char* LinearUnitPath() { return ZENTRICE_LINEAR_PATH; }
// Replaces the last occurrence only, so a directory that also contains "ZentriceLinear" keeps its
// name: "/b/ZentriceLinear/ZentriceLinear.so" with "ZentriceStateless" gives
// "/b/ZentriceLinear/ZentriceStateless.so".
std::string LinearVariantPath(const char* unit) {
  std::string path = ZENTRICE_LINEAR_PATH;
  const std::string linear = "ZentriceLinear";
  return path.replace(path.rfind(linear), linear.size(), unit);
}
const char* const StandinGUID = "{5a7d1c2e-0b34-4f6e-9a81-3c2d4e5f6a7b}";
const char* const LinearGUID = "{0c9e3a51-7d2b-4e88-a1f6-2b5d8c4e7f90}";

Unit::Unit(const char* path) {
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call; RTLD_LOCAL keeps
  // the equal fmi2 names of several loaded units apart.
  handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* e = dlerror();
    error_ = e != nullptr ? e : "dlopen failed";
    return;
  }
// A missing function leaves the handle set, so Loaded() stays true and only Error() tells, as in
// "missing fmi2Reset, missing fmi2DoStep".
#define ZEN_RESOLVE_FMI_MEMBER(name)                                                   \
  fmi_.name = reinterpret_cast<decltype(fmi_.name)>(dlsym(handle_, #name));             \
  if (fmi_.name == nullptr) error_ += std::string(error_.empty() ? "" : ", ") + "missing " #name;
  FMI2_FUNCTIONS(ZEN_RESOLVE_FMI_MEMBER)
#undef ZEN_RESOLVE_FMI_MEMBER
}

Unit::~Unit() {
  // Function pointers copied from fmi() must not be called after this.
  if (handle_ != nullptr) dlclose(handle_);
}

Allocator& Allocator::Get() {
  static Allocator allocator;
  return allocator;
}

void* Allocator::Allocate(size_t nobj, size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++allocations_;
  // Counts down to one failure: after FailAt(2) the first call leaves 1, the second reaches 0 and
  // returns null, and later calls pass. The failed call is still counted in allocations_.
  if (failAt_ > 0 && --failAt_ == 0) return nullptr;
  void* p = std::calloc(nobj == 0 ? 1 : nobj, size == 0 ? 1 : size);
  if (p != nullptr) {
    live_[p] = nobj * size;
    // The C library may hand out a freed address again; dropping it here keeps one entry per
    // address in freed_.
    freed_.erase(std::remove(freed_.begin(), freed_.end(), p), freed_.end());
  }
  return p;
}

void Allocator::Free(void* p) {
  if (p == nullptr) return;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = live_.find(p);
  if (it == live_.end()) {
    // Never handed to the C library twice: a double free is only counted.
    if (std::find(freed_.begin(), freed_.end(), p) != freed_.end())
      ++doubleFrees_;
    else
      ++unknownFrees_;
    return;
  }
  live_.erase(it);
  freed_.push_back(p);
  // Bounds the history: at 4097 entries the oldest 2048 go, and a repeated free of one of those
  // counts as unknown.
  if (freed_.size() > 4096) freed_.erase(freed_.begin(), freed_.begin() + 2048);
  std::free(p);
}

void Allocator::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  live_.clear();
  freed_.clear();
  allocations_ = failAt_ = doubleFrees_ = unknownFrees_ = 0;
}

void Allocator::FailAt(long n) {
  std::lock_guard<std::mutex> lock(mutex_);
  failAt_ = n;
}

size_t Allocator::LiveBlocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_.size();
}
long Allocator::Allocations() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allocations_;
}
long Allocator::DoubleFrees() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return doubleFrees_;
}
long Allocator::UnknownFrees() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unknownFrees_;
}

namespace {
void* AllocateMemory(size_t nobj, size_t size) { return Allocator::Get().Allocate(nobj, size); }
void FreeMemory(void* p) { Allocator::Get().Free(p); }
}  // namespace

Importer::Importer() {
  callbacks_.logger = &Importer::Logger;
  callbacks_.allocateMemory = &AllocateMemory;
  callbacks_.freeMemory = &FreeMemory;
  callbacks_.stepFinished = nullptr;
  // The logger casts this pointer back, so the Importer must outlive every instance that uses its
  // callbacks.
  callbacks_.componentEnvironment = this;
}

void Importer::Logger(fmi2ComponentEnvironment env, fmi2String instanceName, fmi2Status status,
                      fmi2String category, fmi2String message, ...) {
  // Importers treat the message as a printf format with the arguments that follow.
  std::vector<char> text(8192);
  va_list args;
  va_start(args, message);
  std::vsnprintf(text.data(), text.size(), message != nullptr ? message : "", args);
  va_end(args);
  auto* self = static_cast<Importer*>(env);
  if (self == nullptr) return;
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->log_.push_back({instanceName != nullptr ? instanceName : "(null)", status,
                        category != nullptr ? category : "(null)", text.data()});
}

std::vector<LogRecord> Importer::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

void Importer::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

bool Importer::Logged(const std::string& text, int status) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::any_of(log_.begin(), log_.end(), [&](const LogRecord& r) {
    return r.message == text && (status < 0 || r.status == status);
  });
}

std::string Importer::LogText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string out;
  for (const LogRecord& r : log_)
    out += "[" + r.instanceName + "] " + std::to_string(r.status) + " " + r.message + "\n";
  return out;
}

}  // namespace importer
