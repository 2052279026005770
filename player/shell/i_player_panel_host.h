#pragma once

#include <string>

class c_media_player_play_list;

// The main window as the player panel sees it. Interface thread only.
class i_player_panel_host {
 public:
  virtual ~i_player_panel_host() = default;
  // 101 once the service's page has signed the user in.
  virtual int login_state() const = 0;
  // The play list panel, or null before it exists.
  virtual c_media_player_play_list* play_list_panel() = 0;
  // Shows an address relative to the page the main browser shows.
  virtual void open_relative_page(const std::string& address) = 0;
  // The album parameter of the album now playing, as last reported to the service.
  virtual void set_current_album_param(const std::string& param) = 0;
};
