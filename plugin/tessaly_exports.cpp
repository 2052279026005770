// The four entry points of the plug-in, with C linkage; the library exports nothing else.

#include "CtessalyModule.h"
#include "c_core_class_factory.h"
#include "native_host_registration.h"
#include "player_program.h"
#include "tessaly_ids.h"

namespace {

constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);

// The native messaging host lives beside the plug-in.
std::filesystem::path host_program() {
  return module_file().parent_path() / "tessaly-host";
}

}  // namespace

extern "C" {

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid != CLSID_core) return CLASS_E_CLASSNOTAVAILABLE;
  return c_core_class_factory::instance().QueryInterface(iid, out);
}

HRESULT DllCanUnloadNow() {
  return CtessalyModule::instance().can_unload_now();
}

HRESULT DllRegisterServer() {
  std::string error;
  if (register_native_host(host_program(), error)) return S_OK;
  CtessalyModule::instance().log(error);
  return E_ACCESSDENIED;
}

HRESULT DllUnregisterServer() {
  std::string error;
  if (unregister_native_host(error)) return S_OK;
  CtessalyModule::instance().log(error);
  return E_ACCESSDENIED;
}
}
