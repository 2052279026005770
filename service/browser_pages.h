#pragma once

#include <httplib.h>

#include "service_state.h"

namespace morvane_service {

// The pages the player's embedded browser shows and whose script talks to the player
// through window.external:
//   /comm/user_login_in.aspx        login form (GET), login (POST: session cookie, and a
//                                   remembered user name for 30 days when asked); a
//                                   "forgot password" link opens a popup window
//   /comm/find_password.aspx        that popup
//   /comm/user_logout.aspx          ends the session (the cookie is dropped)
//   /web_client/music_list.aspx     the catalogue with play, play all, add to my list
//                                   and download buttons; ?v_play=FILE plays that track
//                                   as the page loads (each v_play in turn)
//   /web_client/content/album_detail.aspx?id=N&vcmd=K
//                                   album N: details (K 0 or 3), comments (1), rating (2)
//   /web/Reg/Register.aspx          registration, whose terms open in a popup window
//   /web/Reg/agreement.aspx         that popup
//   /web_client/message.aspx        a notice (alert) and a question (confirm)
void register_browser_pages(httplib::Server& server, service_state& state);

// The cookie that remembers the last user name given at login.
inline constexpr const char* remembered_name_cookie = "MORVANE_REMEMBER";

}  // namespace morvane_service
