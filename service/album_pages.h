#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// What the player panel asks about the album it plays:
//   web_software/get_album_picture.aspx?&vid=N&vsize=S&vtype=1   an S x S picture (BMP)
//   /web_software/user_current_playing_album.aspx?v_album_id=N    the playing album,
//                                                                 reply ignored
// Both are logged in state.album_requests. The player puts them behind the service's
// root address, so they are also answered with a doubled slash.
void register_album_pages(httplib::Server& server, service_state& state);

}  // namespace morvane_service
