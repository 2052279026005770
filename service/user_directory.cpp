#include "user_directory.h"

namespace morvane_service {

user_directory::user_directory()
    : users_{{"10001", "demo", "demo", "演示用户", ""},
             {"10002", "lin", "lin2026", "林小屿", ""},
             {"10003", "sea", "sea2026", "海风", " \r\n"}} {}

const user_record* user_directory::authenticate(std::string_view name,
                                                std::string_view password) const {
  for (const auto& user : users_) {
    if (user.name == name && user.password == password) return &user;
  }
  return nullptr;
}

}  // namespace morvane_service
