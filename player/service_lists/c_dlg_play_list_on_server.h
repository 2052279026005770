#pragma once

#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "playlists/c_list_ctrl_ex.h"
#include "service/i_server_reply_window.h"
#include "skin/c_button_ex.h"
#include "skin/c_dialog_base_normal.h"

class c_list_fill_state;
class i_service_session;

// "管理服务器上的分类列表": the user's play lists on the service, to create, rename, delete
// and download into the local list of the calling control (replacing it).
//
// Threads: interface thread only. The list, create/rename and download requests run on
// the HTTP worker, whose replies come back as blocking calls of on_server_reply while
// the dialog exists and are dropped once it is gone; the permission check and delete
// block this thread for the length of the request.
class c_dlg_play_list_on_server : public c_dialog_base_normal, public i_server_reply_window {
  Q_OBJECT

 public:
  enum control_id {
    id_status = 1000,
    id_lists = 1013,
    id_delete = 1014,
    id_new = 1015,
    id_rename = 1016,
    id_download = 1017,
    id_ok = 1018,
    id_cancel = 1019,
  };
  // Opens an address in the user's own web browser.
  using page_opener = std::function<void(const std::string& address)>;

  c_dlg_play_list_on_server(c_list_ctrl_ex* calling_list, const i_service_session& session,
                            QWidget* parent = nullptr);

  // Replaces how service pages are opened in the user's browser.
  void set_page_opener(page_opener opener) { open_page_ = std::move(opener); }

  // Empties the rows, shows "Loading data,please wait ..." and asks the worker for them.
  void load_server_lists();
  // A button of the dialog, by control id.
  void command(int id);
  void on_server_reply(int message, const std::string& reply) override;

  QString status_text() const { return status_->text(); }
  QTreeWidget* lists() const { return lists_; }
  int row_id(int row) const;
  c_button_ex* button(int id) const;

 private:
  void add_buttons();
  void set_status(const char* text);
  void take_server_lists(const std::string& reply);
  void take_edit_reply(const std::string& reply);
  void take_downloaded_items(const std::string& reply);
  void create_list();
  void rename_selected();
  void delete_selected();
  void download_selected();
  std::vector<int> selected_rows() const;
  void post(const std::string& address, int kind);
  c_list_ctrl_ex* download_target() const;

  QPointer<c_list_ctrl_ex> calling_list_;
  QPointer<c_list_ctrl_ex> download_target_;
  const i_service_session& session_;
  page_opener open_page_;
  c_list_fill_state* fill_state_;
  QTreeWidget* lists_;
  QLabel* status_;
  std::vector<c_button_ex*> buttons_;
};
