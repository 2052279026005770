#include "c_core.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <array>
#include <new>

#include "CtessalyModule.h"
#include "c_load_morvane.h"
#include "hand_off_worker.h"
#include "player_program.h"
#include "tessaly_ids.h"

namespace {

constexpr std::array<dispatch_member, 4> core_members = {{
    {u"core_about", DISPID_core_about, DISPATCH_METHOD, 0},
    {u"core_play_one_music", DISPID_core_play_one_music, DISPATCH_METHOD, 1},
    {u"core_play_all_music", DISPID_core_play_all_music, DISPATCH_METHOD, 1},
    {u"core_current_version", DISPID_core_current_version, DISPATCH_PROPERTYGET, 0},
}};
constexpr ITypeInfo core_type_info{core_members};

// The page's text as the player takes it: UTF-8, with a lone surrogate (which has no
// UTF-8 form) replaced by "?".
std::string player_text(BSTR text) {
  if (!text) return {};
  return QString::fromUtf16(text).toUtf8().toStdString();
}

// Script may pass a number where a text is expected; it is taken as its decimal text,
// as a script host would convert it.
HRESULT text_argument(const VARIANT& value, std::u16string& text, bool& is_null) {
  is_null = false;
  switch (value.vt) {
    case VT_EMPTY:
      is_null = true;
      return S_OK;
    case VT_BSTR:
      text = value.bstrVal;
      return S_OK;
    case VT_I4:
      text = QString::number(value.lVal).toStdU16String();
      return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

}  // namespace

c_core::c_core() {
  CtessalyModule::instance().lock();
}

c_core::~c_core() {
  m_load_morvane.reset();
  CtessalyModule::instance().unlock();
}

HRESULT c_core::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_Icore) {
    *out = static_cast<Icore*>(this);
  } else if (iid == IID_IObjectSafety) {
    *out = static_cast<IObjectSafety*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG c_core::AddRef() {
  return ++m_n_ref;
}

ULONG c_core::Release() {
  ULONG left = --m_n_ref;
  if (left == 0) delete this;
  return left;
}

HRESULT c_core::GetTypeInfoCount(unsigned* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT c_core::GetTypeInfo(unsigned index, LCID, const ITypeInfo** out) {
  if (!out) return E_POINTER;
  if (index != 0) return DISP_E_BADINDEX;
  *out = &core_type_info;
  return S_OK;
}

HRESULT c_core::GetIDsOfNames(REFIID, const char16_t* const* names, unsigned count, LCID,
                              DISPID* ids) {
  if (!names || !ids) return E_POINTER;
  if (count == 0) return E_INVALIDARG;
  const auto* member = names[0] ? core_type_info.find(names[0]) : nullptr;
  ids[0] = member ? member->id : -1;
  // The members have no named parameters.
  for (unsigned i = 1; i < count; ++i) ids[i] = -1;
  return member && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT c_core::Invoke(DISPID id, REFIID, LCID, WORD flags, const DISPPARAMS& params,
                       VARIANT* result) {
  const auto* member = core_type_info.find(id);
  if (!member || !(flags & member->kind)) return DISP_E_MEMBERNOTFOUND;
  if (params.rgvarg.size() != member->param_count) return DISP_E_BADPARAMCOUNT;
  if (id == DISPID_core_current_version) {
    std::int32_t version = 0;
    HRESULT status = core_current_version(&version);
    if (result) {
      result->vt = VT_I4;
      result->lVal = version;
    }
    return status;
  }
  if (id == DISPID_core_about) return core_about();
  std::u16string text;
  bool is_null = false;
  if (HRESULT status = text_argument(params.rgvarg[0], text, is_null); FAILED(status)) {
    return status;
  }
  BSTR argument = is_null ? nullptr : text.c_str();
  return id == DISPID_core_play_one_music ? core_play_one_music(argument)
                                          : core_play_all_music(argument);
}

HRESULT c_core::core_about() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return S_OK;
  QMessageBox::information(nullptr, QString::fromUtf8(module_title()),
                           QString::fromUtf8("tessaly 1.0 —— 在网页上点播, 在岚屿播放器中收听。"));
  return S_OK;
}

HRESULT c_core::core_play_one_music(BSTR bs_one_music) {
  return play(bs_one_music);
}

HRESULT c_core::core_play_all_music(BSTR bs_all_music) {
  return play(bs_all_music);
}

HRESULT c_core::core_current_version(std::int32_t* pVal) {
  *pVal = 1;
  return S_OK;
}

HRESULT c_core::play(BSTR text) {
  try {
    hand_off_to_player(player_text(text));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT c_core::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
  if (!supported || !enabled) return E_POINTER;
  void* probe = nullptr;
  if (HRESULT status = QueryInterface(iid, &probe); FAILED(status)) {
    *supported = 0;
    *enabled = 0;
    return status;
  }
  Release();
  *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  *enabled = m_dw_safety_options;
  return S_OK;
}

HRESULT c_core::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
  void* probe = nullptr;
  if (FAILED(QueryInterface(iid, &probe))) return E_NOINTERFACE;
  Release();
  if (mask > (INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA)) {
    return E_FAIL;
  }
  m_dw_safety_options = (enabled & mask) | (m_dw_safety_options & ~mask);
  return S_OK;
}

void c_core::hand_off_to_player(std::string text) {
  start_player_program();
  show_loading_dialog();
  CtessalyModule::instance().start_worker(
      [text = std::move(text)]() mutable { hand_off_worker(std::move(text)); });
}

// Without a widget application (a host with no screen) there is nothing to show; the
// hand-off goes on without the dialog.
void c_core::show_loading_dialog() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  if (m_load_morvane) {
    m_load_morvane->show_while_loading(true);
    return;
  }
  m_load_morvane = std::make_unique<c_load_morvane>();
  m_load_morvane->show_while_loading(false);
}
