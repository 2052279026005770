#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// The page a user opens in an ordinary web browser to play tracks in the desktop
// player through the browser-side control, asked for the two ways old pages did.
void register_plugin_pages(httplib::Server& server, service_state& state);

}  // namespace morvane_service
