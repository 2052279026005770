#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// The web_software pages of the play lists a signed-in user keeps on the service
// (records parted by six bars, fields by six grave accents):
//   play_list_get_all_play_list_on_server.aspx            id, name, creation time per list
//   play_list_check_user_permission.aspx                  "ok" while another list may be made
//   play_list_create_a_play_list_on_server.aspx?NAME      "yes" / "no"; NAME percent-encoded;
//                                           ?NAME&0&ID    renames list ID
//   play_list_delx_a_play_list_on_server.aspx?v_ids=3|9|  deletes the lists named
//   play_list_down_play_items.aspx?v_play_list_id=ID      title, music address, album address
//   play_list_get_max_capacity_of_play_list.aspx          the most items of a list
//   play_list_current_have_the_number_of_music_items.aspx?v_pid=ID   items it can still take
//   play_list_save_play_items_by_xml.aspx (form POST: v_save_type_id 1 overwrite / 2 append,
//                                          v_type_id, v_music_ids "id|id|" newest first)
// Without a session every page answers the empty text. Tests also have
//   /test/server_lists/break_next_save   the next save POST is cut off mid-reply
//   /test/server_lists/requests          every address asked above, one a line
void register_server_list_pages(httplib::Server& server, service_state& state);

}  // namespace morvane_service
