// The control as a host sees it through the plug-in's exports: creation, interfaces,
// dispatch by name and DISPID, and the safety options.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "loaded_plugin.h"
#include "tessaly_ids.h"

namespace {

IID unknown_interface = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

class core_test : public testing::Test {
 protected:
  void SetUp() override {
    core_ = plugin_.create_core();
    ASSERT_NE(core_, nullptr);
  }
  void TearDown() override {
    if (core_) core_->Release();
  }
  IObjectSafety* safety() {
    IObjectSafety* safety = nullptr;
    EXPECT_EQ(core_->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
    return safety;
  }

  loaded_plugin plugin_;
  Icore* core_ = nullptr;
};

TEST(tessaly_exports, only_the_four_entry_points_are_exported) {
  loaded_plugin plugin;
  EXPECT_EQ(dlsym(plugin.handle(), "_ZN6c_core6AddRefEv"), nullptr);
  EXPECT_EQ(dlsym(plugin.handle(), "_Z15hand_off_worker12hand_off_job"), nullptr);
}

TEST(tessaly_exports, class_object_is_only_there_for_core_and_is_cached) {
  loaded_plugin plugin;
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(plugin.DllGetClassObject(CLSID_core, IID_IClassFactory, &first), S_OK);
  ASSERT_EQ(plugin.DllGetClassObject(CLSID_core, IID_IUnknown, &second), S_OK);
  EXPECT_EQ(first, second);
  void* other = &other;
  EXPECT_EQ(plugin.DllGetClassObject(IID_Icore, IID_IClassFactory, &other),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(plugin.DllGetClassObject(CLSID_core, IID_IClassFactory, nullptr), E_POINTER);
}

TEST(tessaly_exports, live_objects_and_server_locks_keep_the_module_loaded) {
  loaded_plugin plugin;
  EXPECT_EQ(plugin.DllCanUnloadNow(), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      plugin.DllGetClassObject(CLSID_core, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
      S_OK);
  factory->LockServer(true);
  EXPECT_EQ(plugin.DllCanUnloadNow(), S_FALSE);
  factory->LockServer(false);
  EXPECT_EQ(plugin.DllCanUnloadNow(), S_OK);

  IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
  void* refused = &refused;
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &refused), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);

  Icore* core = plugin.create_core();
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(plugin.DllCanUnloadNow(), S_FALSE);
  IObjectSafety* safety = nullptr;
  ASSERT_EQ(core->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
  EXPECT_EQ(core->Release(), 1u);
  EXPECT_EQ(plugin.DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(safety->Release(), 0u);
  EXPECT_EQ(plugin.DllCanUnloadNow(), S_OK);
  factory->Release();
}

TEST_F(core_test, answers_exactly_its_four_interfaces) {
  struct case_row {
    const IID* iid;
    HRESULT expected;
  };
  for (const auto& row :
       {case_row{&IID_IUnknown, S_OK}, case_row{&IID_IDispatch, S_OK}, case_row{&IID_Icore, S_OK},
        case_row{&IID_IObjectSafety, S_OK}, case_row{&IID_IClassFactory, E_NOINTERFACE},
        case_row{&unknown_interface, E_NOINTERFACE}}) {
    void* out = &out;
    EXPECT_EQ(core_->QueryInterface(*row.iid, &out), row.expected) << row.iid->data1;
    if (row.expected == S_OK) {
      ASSERT_NE(out, nullptr);
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  void* dispatch = nullptr;
  void* icore = nullptr;
  core_->QueryInterface(IID_IDispatch, &dispatch);
  core_->QueryInterface(IID_Icore, &icore);
  EXPECT_EQ(dispatch, icore);
  core_->Release();
  core_->Release();
  EXPECT_EQ(core_->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(core_test, names_resolve_to_their_dispids) {
  struct case_row {
    const char16_t* name;
    HRESULT status;
    DISPID id;
  };
  for (const auto& row :
       {case_row{u"core_about", S_OK, 1}, case_row{u"core_play_one_music", S_OK, 2},
        case_row{u"core_play_all_music", S_OK, 3}, case_row{u"core_current_version", S_OK, 4},
        case_row{u"CORE_Current_Version", S_OK, 4}, case_row{u"core_play", DISP_E_UNKNOWNNAME, -1},
        case_row{u"", DISP_E_UNKNOWNNAME, -1}}) {
    const char16_t* names[] = {row.name};
    DISPID id = 99;
    EXPECT_EQ(core_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), row.status);
    EXPECT_EQ(id, row.id);
  }
}

TEST_F(core_test, version_is_one_through_invoke_and_the_slot) {
  VARIANT result;
  ASSERT_EQ(core_->Invoke(DISPID_core_current_version, IID_NULL, 0, DISPATCH_PROPERTYGET,
                          DISPPARAMS{}, &result),
            S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1);
  std::int32_t version = 0;
  EXPECT_EQ(core_->core_current_version(&version), S_OK);
  EXPECT_EQ(version, 1);
}

TEST_F(core_test, invoke_refuses_unknown_members_wrong_kinds_and_wrong_arguments) {
  VARIANT result;
  DISPPARAMS one_text;
  one_text.rgvarg.push_back(VARIANT{VT_BSTR, 0, u"x"});
  DISPPARAMS one_list;
  one_list.rgvarg.push_back(VARIANT{static_cast<VARTYPE>(13), 0, {}});
  struct case_row {
    DISPID id;
    WORD flags;
    const DISPPARAMS* params;
    HRESULT expected;
  };
  const DISPPARAMS none;
  for (const auto& row :
       {case_row{5, DISPATCH_METHOD, &none, DISP_E_MEMBERNOTFOUND},
        case_row{0, DISPATCH_METHOD, &none, DISP_E_MEMBERNOTFOUND},
        case_row{DISPID_core_current_version, DISPATCH_METHOD, &none, DISP_E_MEMBERNOTFOUND},
        case_row{DISPID_core_current_version, DISPATCH_PROPERTYGET, &one_text,
                 DISP_E_BADPARAMCOUNT},
        case_row{DISPID_core_play_one_music, DISPATCH_METHOD, &none, DISP_E_BADPARAMCOUNT},
        case_row{DISPID_core_play_all_music, DISPATCH_METHOD, &one_list, DISP_E_TYPEMISMATCH}}) {
    EXPECT_EQ(core_->Invoke(row.id, IID_NULL, 0, row.flags, *row.params, &result), row.expected)
        << "DISPID " << row.id;
  }
}

TEST_F(core_test, type_information_is_one_table_of_the_four_members) {
  unsigned count = 0;
  EXPECT_EQ(core_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(core_->GetTypeInfoCount(nullptr), E_POINTER);
  const ITypeInfo* info = nullptr;
  ASSERT_EQ(core_->GetTypeInfo(0, 0, &info), S_OK);
  ASSERT_NE(info->find(DISPID_core_play_all_music), nullptr);
  EXPECT_EQ(info->find(DISPID_core_play_all_music)->param_count, 1u);
  EXPECT_EQ(info->find(u"core_current_version")->kind, DISPATCH_PROPERTYGET);
  EXPECT_EQ(core_->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
}

TEST_F(core_test, a_fresh_object_supports_both_safety_options_and_enables_none) {
  IObjectSafety* options = safety();
  for (const IID* iid : {&IID_IUnknown, &IID_IDispatch, &IID_Icore, &IID_IObjectSafety}) {
    DWORD supported = 99;
    DWORD enabled = 99;
    EXPECT_EQ(options->GetInterfaceSafetyOptions(*iid, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, 3u);
    EXPECT_EQ(enabled, 0u);
  }
  DWORD supported = 99;
  DWORD enabled = 99;
  EXPECT_EQ(options->GetInterfaceSafetyOptions(unknown_interface, &supported, &enabled),
            E_NOINTERFACE);
  EXPECT_EQ(supported, 0u);
  EXPECT_EQ(enabled, 0u);
  EXPECT_EQ(options->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
  EXPECT_EQ(options->GetInterfaceSafetyOptions(IID_IDispatch, &supported, nullptr), E_POINTER);
  options->Release();
}

TEST_F(core_test, safety_options_follow_mask_and_enabled_bits) {
  IObjectSafety* options = safety();
  struct case_row {
    const IID* iid;
    DWORD mask;
    DWORD enabled;
    HRESULT status;
    DWORD enabled_after;
  };
  const case_row rows[] = {
      {&IID_IDispatch, 3, 3, S_OK, 3},
      {&IID_Icore, 3, 3, S_OK, 3},
      {&IID_Icore, 1, 0, S_OK, 2},  // only the masked bit changes
      {&IID_Icore, 4, 4, E_FAIL, 2},
      {&IID_Icore, 0xFFFFFFFF, 3, E_FAIL, 2},
      {&unknown_interface, 3, 3, E_NOINTERFACE, 2},
      {&IID_IUnknown, 2, 0, S_OK, 0},
      {&IID_IObjectSafety, 3, 1, S_OK, 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(options->SetInterfaceSafetyOptions(*row.iid, row.mask, row.enabled), row.status)
        << "mask " << row.mask;
    DWORD supported = 0;
    DWORD enabled = 99;
    options->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
    EXPECT_EQ(enabled, row.enabled_after) << "mask " << row.mask;
  }
  options->Release();
}

}  // namespace
