#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// The player's version check: "<message>||||||<newest build>". The newest build is the
// player's own (34) until the service is told of a newer one.
void register_version_page(httplib::Server& server, service_state& state);

}  // namespace morvane_service
