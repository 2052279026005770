#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "media_library.h"
#include "service_state.h"

namespace morvane_service {

// The web_software pages that read or change the caller's session: the uuid hand-over,
// the play notice (entry 8) that makes a track the session's current file, and the
// size page (entry 18) of that file. Every reply honours the test switches.
void register_session_pages(httplib::Server& server, service_state& state);

// The session named by the request's session cookie, if it is a live one.
std::optional<session> session_of(const service_state& state, const httplib::Request& request);

// A line in the service's log (its standard error) for a request it answers with
// nothing because a value in it is not the session's.
void log_refusal(const std::string& what);

// The session's current file in the media library, when it has one that exists.
std::optional<media_file> current_media_file(const service_state& state, const session& owner);

}  // namespace morvane_service
