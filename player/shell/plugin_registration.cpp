#include "shell/plugin_registration.h"

#include <dlfcn.h>

#include <cstdint>

#include "common/program_folder.h"

bool register_plugin(const std::string& file_name) {
  const std::string path = program_folder() + "/com/" + file_name;
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  using register_server = std::int32_t (*)();
  auto* entry = reinterpret_cast<register_server>(::dlsym(library, "DllRegisterServer"));
  if (!entry) return false;
  entry();
  ::dlclose(library);
  return true;
}
