#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane_service {

struct user_record {
  std::string id;  // decimal, as the service's pages hand it to the player
  std::string name;
  std::string password;
  std::string display_name;
  // Appended to each session token of the user, as some of the service's servers
  // send it: a player must keep it and send it back as it came.
  std::string uuid_tail;
};

// The service's registered users.
class user_directory {
 public:
  user_directory();
  const user_record* authenticate(std::string_view name, std::string_view password) const;

 private:
  std::vector<user_record> users_;
};

}  // namespace morvane_service
