#pragma once

#include "skin/c_dialog_base_normal.h"

// "系统设置": three pairs of skinned radio items (what closing the main window does,
// whether the network is watched, whether a new version is looked for at start-up),
// shown as stored and stored again only on "确定".
class c_dlg_tool_system : public c_dialog_base_normal {
  Q_OBJECT

 public:
  static constexpr int ok_id = 9540;
  static constexpr int cancel_id = 9541;

  explicit c_dlg_tool_system(QWidget* parent = nullptr);
  ~c_dlg_tool_system() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void create_buttons();
  void on_command(int control_id);
};
