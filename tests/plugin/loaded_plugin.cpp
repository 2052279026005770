#include "loaded_plugin.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "tessaly_ids.h"

namespace {

template <typename function>
void resolve(void* handle, const char* name, function& out) {
  out = reinterpret_cast<function>(dlsym(handle, name));
  if (!out) throw std::runtime_error(std::string("no export ") + name);
}

}  // namespace

loaded_plugin::loaded_plugin(const std::filesystem::path& file, bool unloadable) {
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | (unloadable ? 0 : RTLD_NODELETE));
  if (!handle_) throw std::runtime_error(dlerror());
  resolve(handle_, "DllGetClassObject", DllGetClassObject);
  resolve(handle_, "DllCanUnloadNow", DllCanUnloadNow);
  resolve(handle_, "DllRegisterServer", DllRegisterServer);
  resolve(handle_, "DllUnregisterServer", DllUnregisterServer);
}

loaded_plugin::~loaded_plugin() {
  unload();
}

void loaded_plugin::unload() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
}

Icore* loaded_plugin::create_core() {
  IClassFactory* factory = nullptr;
  if (FAILED(
          DllGetClassObject(CLSID_core, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    return nullptr;
  }
  Icore* core = nullptr;
  factory->CreateInstance(nullptr, IID_Icore, reinterpret_cast<void**>(&core));
  factory->Release();
  return core;
}
