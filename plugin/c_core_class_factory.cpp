#include "c_core_class_factory.h"

#include <new>

#include "CtessalyModule.h"
#include "c_core.h"

c_core_class_factory& c_core_class_factory::instance() {
  static c_core_class_factory factory;
  return factory;
}

HRESULT c_core_class_factory::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid != IID_IUnknown && iid != IID_IClassFactory) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  *out = static_cast<IClassFactory*>(this);
  return S_OK;
}

HRESULT c_core_class_factory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* core = new (std::nothrow) c_core;
  if (!core) return E_OUTOFMEMORY;
  core->AddRef();
  HRESULT status = core->QueryInterface(iid, out);
  core->Release();
  return status;
}

HRESULT c_core_class_factory::LockServer(bool lock) {
  if (lock) {
    CtessalyModule::instance().lock();
  } else {
    CtessalyModule::instance().unlock();
  }
  return S_OK;
}
