// A library named like the props plug-in that leaves a mark when anything loads it: its path,
// appended to the file named by JJ_ROGUE_MARKER. It carries the interface version too, so only
// where it was found can keep it out.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ui/plugin_api.h"

namespace {

__attribute__((constructor)) void LeaveMark() {
  const char* marker = std::getenv("JJ_ROGUE_MARKER");
  if (!marker || !*marker) return;
  Dl_info info{};
  const char* self = ::dladdr(reinterpret_cast<void*>(&LeaveMark), &info) != 0 && info.dli_fname ? info.dli_fname : "?";
  if (std::FILE* f = std::fopen(marker, "a")) {
    std::fprintf(f, "%s\n", self);
    std::fclose(f);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t JjPluginInterfaceVersion(void) {
  return JJ_PLUGIN_INTERFACE_VERSION;
}
