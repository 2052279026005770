#include "common/bundled_library.h"

#include <dlfcn.h>

#include <string>

#include "common/debug_log.h"

void* bundled_library_entry(const char* file_name, const char* build_folder, const char* entry,
                            const char* what) {
  const auto path = bundled_library_path(file_name, build_folder);
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    debug_log(std::string("cannot load the ") + what + " library: " + dlerror());
    return nullptr;
  }
  void* found = dlsym(library, entry);
  if (!found) debug_log(std::string("the ") + what + " library has no " + entry + ": " + dlerror());
  return found;
}
