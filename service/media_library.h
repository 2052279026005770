#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "service_state.h"

namespace morvane_service {

// "/media.lib/<relative path>": the catalogue's files, streamed with a Content-Length.
void register_media_library(httplib::Server& server, service_state& state);

// Sends a media file as the reply, in pieces, with a correct Content-Length.
void send_media_file(const std::filesystem::path& file, std::uintmax_t size,
                     httplib::Response& response);

// The file a relative media path names inside root, or nothing when the path would
// leave root (".." components, absolute paths, links pointing outside).
std::optional<std::filesystem::path> media_file_inside(const std::filesystem::path& root,
                                                       std::string_view relative);

}  // namespace morvane_service
