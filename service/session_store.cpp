#include "session_store.h"

#include <array>
#include <random>

namespace morvane_service {

namespace {

std::string random_hex(std::size_t bytes) {
  static constexpr std::array<char, 16> digits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  std::random_device source;
  std::string text;
  for (std::size_t i = 0; i < bytes; ++i) {
    auto byte = source() & 0xFF;
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string session_store::create(const user_record& user) {
  auto token = random_hex(16);
  session fresh{user.id, user.name, user.display_name, random_hex(16) + user.uuid_tail, {}};
  std::lock_guard lock(mutex_);
  sessions_[token] = std::move(fresh);
  return token;
}

std::string session_store::create_standing(const user_record& user) {
  auto token = "standing-" + user.id;
  session fresh{user.id,
                user.name,
                user.display_name,
                "5a7e0d1c9b3f42e68c1d0a2b4f6e8d10" + user.uuid_tail,
                {}};
  std::lock_guard lock(mutex_);
  sessions_[token] = std::move(fresh);
  return token;
}

std::optional<session> session_store::find(const std::string& token) const {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(token);
  if (found == sessions_.end()) return std::nullopt;
  return found->second;
}

bool session_store::update(const std::string& token, const std::function<void(session&)>& change) {
  std::lock_guard lock(mutex_);
  auto found = sessions_.find(token);
  if (found == sessions_.end()) return false;
  change(found->second);
  return true;
}

std::string session_store::token_in_cookie_header(std::string_view header) {
  while (!header.empty()) {
    auto end = header.find(';');
    auto pair = trim_spaces(header.substr(0, end));
    auto equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == cookie_name) {
      return std::string(pair.substr(equals + 1));
    }
    if (end == std::string_view::npos) break;
    header.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace morvane_service
