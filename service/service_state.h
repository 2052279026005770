#pragma once

#include <atomic>
#include <filesystem>

#include "catalogue.h"
#include "request_log.h"
#include "session_store.h"
#include "stream_switches.h"
#include "user_directory.h"

namespace morvane_service {

// Everything the request handlers share. The catalogue and the users are fixed once
// the service listens; sessions change and guard themselves.
struct service_state {
  std::filesystem::path data_dir;
  catalogue tracks;
  user_directory users;
  session_store sessions;
  // Set once before listening: the cookie value of the standing session the start page
  // hands to every visitor without a session ("" when the start page asks for a login).
  std::string standing_token;
  stream_switches switches;
  // The newest build of the player the service offers.
  std::atomic<int> latest_build{34};
  // How often the player asked for it.
  std::atomic<int> version_requests{0};
  // The album pictures and playing-album reports asked for.
  request_log album_requests;
  // The Range header of every request for a session's playing track ("" for none).
  request_log stream_ranges;
};

}  // namespace morvane_service
