#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// Entry 7, the stream of the playing track: the bytes of the session's current file
// (set by the play notice) with a correct Content-Length; 404 without a session or a
// current file; an empty reply (and a log line) when the file name, user id or uuid
// of the query is not the session's.
void register_stream_page(httplib::Server& server, service_state& state);

}  // namespace morvane_service
