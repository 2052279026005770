#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "user_directory.h"

namespace morvane_service {

// What the service remembers about one signed-in browser or player session.
struct session {
  std::string user_id;
  std::string user_name;
  std::string display_name;
  std::string uuid;  // the session token the player sends back as "vuuid"
  // The track the player last announced (play notice), relative to the media library;
  // the stream and size pages serve this one.
  std::string current_file;
  // Whether the current file's stream has been asked for since the play notice: the
  // size page answers only after it, as the service's own servers do.
  bool stream_requested = false;
};

// Sessions keyed by the value of the session cookie. Request handlers run on the
// server's worker threads, so every access goes through the mutex.
class session_store {
 public:
  static constexpr std::string_view cookie_name = "MORVANE_SESSION";

  // Starts a session for the user and returns its cookie value.
  std::string create(const user_record& user);
  // Starts the user's standing session: its cookie value and uuid depend on the user
  // alone, so a service restarted on the same port still knows a player signed in
  // before the restart.
  std::string create_standing(const user_record& user);
  std::optional<session> find(const std::string& token) const;
  // Applies a change to a live session; false when there is no such session.
  bool update(const std::string& token, const std::function<void(session&)>& change);

  // The session cookie's value in a Cookie request header, or "".
  static std::string token_in_cookie_header(std::string_view header);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, session> sessions_;
};

}  // namespace morvane_service
