#pragma once

#include <QLineEdit>
#include <string>

#include "skin/c_button_ex.h"
#include "skin/c_dialog_base_normal.h"

// The small name dialog of a server play list ("分类列表的名称"), for creating and
// renaming. OK takes the edit's text into the name; Cancel leaves the name as it was.
class c_dlg_play_list_on_server_new : public c_dialog_base_normal {
  Q_OBJECT

 public:
  enum control_id { id_name = 1015, id_cancel = 1016, id_ok = 1017 };

  explicit c_dlg_play_list_on_server_new(QWidget* parent = nullptr);

  // The name string; it starts empty and fills the edit when the dialog opens.
  const std::string& name() const { return name_; }
  void set_name(const std::string& name);

  QLineEdit* name_edit() const { return edit_; }
  c_button_ex* button(int id) const;

 private:
  void take_name_and_accept();

  std::string name_;
  QLineEdit* edit_;
  c_button_ex* ok_;
  c_button_ex* cancel_;
};
