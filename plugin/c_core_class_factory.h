#pragma once

#include "com_types.h"

// The class factory of `core`: one for the module, made on first use and kept.
// LockServer keeps the module loaded without a live object.
class c_core_class_factory final : public IClassFactory {
 public:
  static c_core_class_factory& instance();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Aggregation is refused (CLASS_E_NOAGGREGATION): no host here aggregates.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT LockServer(bool lock) override;
};
