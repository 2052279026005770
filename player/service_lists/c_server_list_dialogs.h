#pragma once

#include "playlists/i_server_list_dialogs.h"
#include "service_lists/c_dlg_play_list_on_server.h"

class i_service_session;

// Runs the server play list dialogs modally for the list that asked, on top of it.
class c_server_list_dialogs : public i_server_list_dialogs {
 public:
  explicit c_server_list_dialogs(const i_service_session& session) : session_(session) {}

  void manage(c_list_ctrl_ex& calling_list) override;
  void save_now(c_list_ctrl_ex& calling_list) override;

  // How the manage dialog opens the service's pages in the user's browser.
  void set_page_opener(c_dlg_play_list_on_server::page_opener opener) {
    open_page_ = std::move(opener);
  }

 private:
  const i_service_session& session_;
  c_dlg_play_list_on_server::page_opener open_page_;
};
