#include "com_types.h"

namespace {

char16_t ascii_lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c;
}

bool same_name(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const dispatch_member* ITypeInfo::find(std::u16string_view name) const {
  for (const auto& member : members_) {
    if (same_name(member.name, name)) return &member;
  }
  return nullptr;
}

const dispatch_member* ITypeInfo::find(DISPID id) const {
  for (const auto& member : members_) {
    if (member.id == id) return &member;
  }
  return nullptr;
}
