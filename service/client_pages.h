#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// The web_client pages: the start page with its login form, and the player's advert.
void register_client_pages(httplib::Server& server, service_state& state);

}  // namespace morvane_service
