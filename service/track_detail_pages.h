#pragma once

#include <httplib.h>

#include "page_text.h"
#include "service_state.h"

namespace morvane_service {

// The web_software pages that tell the player about one track or album: the album name
// and length for a play list row, a track's titles and its download address.
//   music_item_get_album_detail_and_duration.aspx?vid=N   album N's name, RS, its seconds
//   down_music_get_music_title.aspx?v_music_id=FILE       English title, RS, Chinese title
//   down_music_url.aspx?v_music_id=FILE&v_user_id=U&v_uuid=T
//                                                         the file's full address, for the
//                                                         signed-in user U with token T
// Albums are numbered from 1 in the order the catalogue first names them; a track's
// album reference ends in "&vid=N". Anything unknown answers the empty text.
void register_track_detail_pages(httplib::Server& server, service_state& state);

}  // namespace morvane_service
