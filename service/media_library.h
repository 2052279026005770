#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "service_state.h"

namespace morvane_service {

// "/media.lib/<relative path>": the catalogue's files, streamed with a Content-Length.
void register_media_library(httplib::Server& server, service_state& state);

// The misbehaviour of one transfer: the service-wide stream switches, overridden by
// the request's own query ("throttle", "stall", "stall_at", "cut").
struct transfer_plan {
  double bytes_per_second = 0;  // 0: as fast as the connection goes
  int stall_seconds = 0;
  std::int64_t stall_at = 0;
  bool stall_once = false;
  std::int64_t cut_after = -1;
};
transfer_plan plan_for(const httplib::Request& request, const service_state& state,
                       const std::string& relative, std::uintmax_t size);

// Sends a media file as the reply, in pieces, with a correct Content-Length, paced,
// stalled or cut as the plan says.
void send_media_file(const std::filesystem::path& file, std::uintmax_t size,
                     httplib::Response& response, transfer_plan plan);

// The file a relative media path names inside root, or nothing when the path would
// leave root (".." components, absolute paths, links pointing outside).
std::optional<std::filesystem::path> media_file_inside(const std::filesystem::path& root,
                                                       std::string_view relative);

struct media_file {
  std::filesystem::path path;
  std::uintmax_t size = 0;
};
// A file of the media library with its size, or nothing as media_file_inside says (or
// when its size cannot be read).
std::optional<media_file> library_file(const service_state& state, std::string_view relative);

// Sleeps in short steps until `until`, so a client that hangs up frees the server
// thread at once; false when it did.
bool wait_while_writable(std::chrono::steady_clock::time_point until, httplib::DataSink& sink);

}  // namespace morvane_service
