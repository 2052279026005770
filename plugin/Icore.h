#pragma once

#include <cstdint>

#include "com_types.h"

// The control's dual interface: script reaches the members by name through IDispatch,
// a native caller through these slots.
class Icore : public IDispatch {
 public:
  virtual HRESULT core_about() = 0;
  virtual HRESULT core_play_one_music(BSTR bs_one_music) = 0;
  virtual HRESULT core_play_all_music(BSTR bs_all_music) = 0;
  virtual HRESULT core_current_version(std::int32_t* pVal) = 0;

 protected:
  ~Icore() = default;
};
