#pragma once

#include <string>

class c_media_player_play_list;

// The main window as the embedded browser's page bridge sees it: where the login
// hand-over stores the session, which play list panel page tracks go to, and the two
// ways a forced upgrade can end.
class i_page_bridge_host {
 public:
  virtual ~i_page_bridge_host() = default;
  // The session parameters: the signed-in user's id as decimal text, then the token the
  // service gave for that user's session, kept exactly as received.
  virtual void set_user_id(const std::string& user_id) = 0;
  virtual void set_login_uuid(const std::string& login_uuid) = 0;
  // 101 once the user has logged in.
  virtual void set_login_state(int state) = 0;
  virtual void show_player_panel() = 0;
  // The two-tab play list panel; none while it does not exist.
  virtual c_media_player_play_list* play_list_panel() = 0;
  // The tray menu's automatic-upgrade command (0x8029).
  virtual void start_upgrade() = 0;
  // Ends the program the way the tray menu's exit does.
  virtual void exit_program() = 0;
};
