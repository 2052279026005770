#pragma once

#include <memory>
#include <string>

#include "Icore.h"

class c_load_morvane;

// The creatable object `core`: page script plays one track or a whole list in the
// player through it. It plays nothing itself; both play members hand the text to the
// player (hand_off_to_player) and return at once.
//
// Threads: every call comes on the host's interface thread, which also owns the
// loading dialog; the hand-off workers only get the text.
class c_core final : public Icore, public IObjectSafety {
 public:
  c_core();
  ~c_core();
  c_core(const c_core&) = delete;
  c_core& operator=(const c_core&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetTypeInfoCount(unsigned* count) override;
  HRESULT GetTypeInfo(unsigned index, LCID locale, const ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID iid, const char16_t* const* names, unsigned count, LCID locale,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, const DISPPARAMS& params,
                 VARIANT* result) override;

  HRESULT core_about() override;
  HRESULT core_play_one_music(BSTR bs_one_music) override;
  HRESULT core_play_all_music(BSTR bs_all_music) override;
  HRESULT core_current_version(std::int32_t* pVal) override;

  HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
  HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

 private:
  // Starts the player, shows the loading dialog and leaves the delivery to a worker.
  void hand_off_to_player(std::string text);
  HRESULT play(BSTR text);
  void show_loading_dialog();

  DWORD m_dw_safety_options = 0;
  ULONG m_n_ref = 0;
  std::unique_ptr<c_load_morvane> m_load_morvane;
};
