#pragma once

#include <QComboBox>
#include <QPointer>
#include <string>

#include "playlists/c_list_ctrl_ex.h"
#include "service/i_server_reply_window.h"
#include "skin/c_button_ex.h"
#include "skin/c_dialog_base_normal.h"

// "保存播放列表": uploads the calling control's local list into one of the user's server
// lists, replacing ("覆盖") or extending ("追加") its items, after asking the service how
// many it can hold.
//
// Threads: interface thread only. The list of server lists comes from the HTTP worker
// as a blocking call of on_server_reply while the dialog exists (dropped once it is
// gone); the capacity, room and save requests block this thread.
class c_dlg_play_list_on_server_save_now : public c_dialog_base_normal,
                                           public i_server_reply_window {
  Q_OBJECT

 public:
  enum control_id { id_cancel = 1016, id_ok = 1017, id_lists = 1020, id_modes = 1021 };
  enum save_mode { overwrite = 1, append = 2 };

  explicit c_dlg_play_list_on_server_save_now(c_list_ctrl_ex* calling_list,
                                              QWidget* parent = nullptr);

  void command(int id);
  void on_server_reply(int message, const std::string& reply) override;

  QComboBox* server_lists() const { return lists_; }
  QComboBox* save_modes() const { return modes_; }
  c_button_ex* button(int id) const;

 private:
  struct upload {
    std::string music_ids;
    int rows = 0;
  };

  upload local_music_ids();
  bool fits(const upload& items, const std::string& list_id, int mode);
  void save();

  QPointer<c_list_ctrl_ex> calling_list_;
  QComboBox* lists_;
  QComboBox* modes_;
  c_button_ex* ok_;
  c_button_ex* cancel_;
};
