#pragma once

#include <filesystem>

#include "Icore.h"
#include "com_types.h"

// The built plug-in library, loaded the way a host loads it, with its four entry points.
// Like the host program it stays loaded until the process ends, unless asked to be
// unloadable (then unload() or the destructor unloads it).
class loaded_plugin {
 public:
  explicit loaded_plugin(const std::filesystem::path& file = TESSALY_LIBRARY,
                         bool unloadable = false);
  ~loaded_plugin();
  loaded_plugin(const loaded_plugin&) = delete;
  loaded_plugin& operator=(const loaded_plugin&) = delete;

  HRESULT (*DllGetClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT (*DllCanUnloadNow)() = nullptr;
  HRESULT (*DllRegisterServer)() = nullptr;
  HRESULT (*DllUnregisterServer)() = nullptr;

  // A new `core` through the class factory, asked for Icore; null on failure.
  Icore* create_core();
  // Lets go of the library; an unloadable one is unloaded now.
  void unload();
  void* handle() const { return handle_; }

 private:
  void* handle_ = nullptr;
};
