#pragma once

#include <httplib.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "service_state.h"

namespace morvane_service {

// "/media.lib/<relative path>": the catalogue's files, streamed with a Content-Length.
void register_media_library(httplib::Server& server, service_state& state);

// The file a relative media path names inside root, or nothing when the path would
// leave root (".." components, absolute paths, links pointing outside).
std::optional<std::filesystem::path> media_file_inside(const std::filesystem::path& root,
                                                       std::string_view relative);

}  // namespace morvane_service
