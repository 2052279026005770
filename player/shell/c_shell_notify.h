#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "skin/c_menu_ex.h"
#include "skin/i_tray_window.h"

class QSystemTrayIcon;
class QWidget;
class c_auto_update_tip;
class i_shell_host;

// The program's icon in the notification area: a double click shows the main window, a
// right click opens the tray menu (also asked for by the skinned frame's "more" button).
// Without a notification area the program runs on; the menu stays reachable from the
// frame.
class c_shell_notify : public QObject, public i_tray_window {
  Q_OBJECT

 public:
  enum command : int {
    command_play_pause = 32825,
    command_previous = 32826,
    command_next = 32827,
    command_settings = 32830,
    command_my_space = 32831,
    command_home_page = 32832,
    command_version = 32775,
    command_whats_new = 32777,
    command_upgrade = 32809,
    command_show_main_window = 32779,
    command_minimise_to_tray = 32786,
    command_login_again = 32807,
    command_exit = 32773,
  };

  c_shell_notify(i_shell_host& host, QWidget* main_window);
  ~c_shell_notify() override;

  // Puts the icon into the notification area (no tip, no balloon).
  void create();
  // Takes the icon out again; the program calls it on its way out.
  void remove();
  QSystemTrayIcon* icon() const { return icon_.get(); }
  // The update notice of the player panel, which the upgrade command uses.
  void set_update_tip(c_auto_update_tip* tip);

  // Menu 134 as the tray shows it.
  static std::vector<c_menu_ex::item> menu_table();
  // The address of a service page opened in the user's browser through the service's
  // sign-in page ("我的空间" and "岚屿主页").
  static QString service_page_address(int command_id, const std::string& user_id,
                                      const std::string& login_uuid);
  static QString whats_new_text();

  void show_tray_menu() override;
  void run_command(int command_id);

 private:
  void on_activated(int reason);
  void playback_command(int command_id);
  void show_information(const QString& text);
  void run_settings();
  void login_again();
  void upgrade();

  i_shell_host& host_;
  QWidget* main_window_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QPointer<c_auto_update_tip> update_tip_;
};
