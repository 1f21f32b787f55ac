// The unit's load and unload hooks (the loader's process notifications) and its module path.
// Thread ends are handled by the destructor of the thread-local slot, which frees the thread's
// runtime context and buffers.
#include "fmi/fmi_instance.h"
#include "platform/platform.h"
#include "source/clocale.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/timeevents.h"

// The C++ runtime linked into the unit keeps an emergency pool for exceptions; it is given
// back at unload, so that loading and unloading the unit repeatedly leaks nothing.
namespace __gnu_cxx {
void __freeres();
}

namespace {

constexpr size_t ModulePathSize = 1000;
// One buffer per thread: instantiations on different threads each find the path in their own.
thread_local char modulePathBuffer[ModulePathSize];

__attribute__((constructor)) void UnitLoad() {
  // Without a slot for the runtime context no model code can run; the lazy creation in
  // RuntimeContextGet tries again on first use.
  RuntimeContextSlotCreate();
  RuntimeSetMessageSink(&ModelMessageSink);
}

__attribute__((destructor)) void UnitUnload() {
  RuntimeSetMessageSink(nullptr);
  RuntimeContextSlotRelease();
  CLocaleRelease();
  __gnu_cxx::__freeres();
}

}  // namespace

// Full path of the unit's own file; every call on the thread overwrites the returned buffer.
const char* UnitModulePath() {
  modulePathBuffer[0] = '\0';
  platform::ModulePath(modulePathBuffer, ModulePathSize);
  return modulePathBuffer;
}

void SetResourcesDirectory(const char* path) { ResourcesDirectorySetOverride(path); }
