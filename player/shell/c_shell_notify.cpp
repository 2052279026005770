#include "shell/c_shell_notify.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QWidget>

#include "common/program_version.h"
#include "service/service_endpoints.h"
#include "service/service_hosts.h"
#include "shell/c_auto_update_tip.h"
#include "shell/c_dlg_tool_system.h"
#include "shell/c_modify_history.h"
#include "shell/i_shell_host.h"
#include "skin/skin_drawing.h"

namespace {

constexpr int signed_in = 101;
constexpr int login_page_endpoint = 35;
constexpr int panel_previous = 384;
constexpr int panel_pause = 385;
constexpr int panel_next = 386;
constexpr int panel_play = 388;

const QString program_title = QStringLiteral("morvane");

// The domain the version item and the history box name: the host of the service's web
// pages.
QString service_domain() {
  return QUrl(QString::fromStdString(service_web_base())).host();
}

}  // namespace

c_shell_notify::c_shell_notify(i_shell_host& host, QWidget* main_window)
    : QObject(main_window), host_(host), main_window_(main_window) {}

c_shell_notify::~c_shell_notify() = default;

void c_shell_notify::create() {
  icon_ = std::make_unique<QSystemTrayIcon>(program_icon());
  connect(icon_.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) { on_activated(reason); });
  icon_->show();
}

void c_shell_notify::set_update_tip(c_auto_update_tip* tip) {
  update_tip_ = tip;
}

void c_shell_notify::remove() {
  if (icon_) icon_->hide();
}

std::vector<c_menu_ex::item> c_shell_notify::menu_table() {
  const c_menu_ex::item separator{0, {}};
  const QString version_item = service_domain() + QStringLiteral(" 岚屿当前软件版本");
  return {
      {command_play_pause, QStringLiteral("播放/暂停")},
      {command_previous, QStringLiteral("上一首")},
      {command_next, QStringLiteral("下一首")},
      separator,
      {0, QStringLiteral("工具设置"), {{command_settings, QStringLiteral("系统设置")}}},
      separator,
      {command_my_space, QStringLiteral("我的空间")},
      {command_home_page, QStringLiteral("岚屿主页")},
      separator,
      {0,
       QStringLiteral("帮助"),
       {{0,
         QStringLiteral("关于"),
         {{command_version, version_item},
          separator,
          {command_whats_new, QStringLiteral("查看软件最近新功能")}}}}},
      separator,
      {command_upgrade, QStringLiteral("自动升级")},
      separator,
      {command_show_main_window, QStringLiteral("显示主窗口")},
      {command_minimise_to_tray, QStringLiteral("最小化系统托盘")},
      {command_login_again, QStringLiteral("重新登录")},
      {command_exit, QStringLiteral("退出")},
  };
}

QString c_shell_notify::service_page_address(int command_id, const std::string& user_id,
                                             const std::string& login_uuid) {
  std::string landing = service_web_base();
  if (command_id == command_my_space) landing += "/channel/user/default/?userId=" + user_id;
  // The landing address goes into the query as it is; the sign-in page reads it whole.
  return QString::fromStdString(get_service_url(login_page_endpoint) + "?vuuid=" + login_uuid +
                                "&vpath=" + landing);
}

QString c_shell_notify::whats_new_text() {
  return QStringLiteral("2009.04.28 Version:") + QString::fromUtf8(program_version_text) +
         QStringLiteral("\r\n                    0. 最新 beta 2.0 版发布 \r\n");
}

void c_shell_notify::on_activated(int reason) {
  if (reason == QSystemTrayIcon::Context) {
    show_tray_menu();
  } else if (reason == QSystemTrayIcon::DoubleClick) {
    host_.show_main_window();
  }
}

void c_shell_notify::show_tray_menu() {
  main_window_->activateWindow();
  run_command(c_menu_ex::track(menu_table(), {}, main_window_, command_show_main_window));
}

void c_shell_notify::run_command(int command_id) {
  switch (command_id) {
    case command_play_pause:
    case command_previous:
    case command_next:
      return playback_command(command_id);
    case command_settings:
      return run_settings();
    case command_my_space:
    case command_home_page:
      QDesktopServices::openUrl(
          QUrl(service_page_address(command_id, host_.user_id(), host_.login_uuid()),
               QUrl::TolerantMode));
      return;
    case command_version:
      return show_information(QStringLiteral("Morvane 岚屿\r\n") +
                              QString::fromUtf8(program_version_text));
    case command_whats_new:
      return c_modify_history(whats_new_text(), service_domain() + QStringLiteral("岚屿")).run();
    case command_upgrade:
      return upgrade();
    case command_show_main_window:
      return host_.show_main_window();
    case command_minimise_to_tray:
      return host_.minimise_to_tray();
    case command_login_again:
      return login_again();
    case command_exit:
      return host_.exit_program();
    default:
      return;
  }
}

void c_shell_notify::playback_command(int command_id) {
  if (host_.login_state() != signed_in) {
    return show_information(QStringLiteral("请先登录,然后再尝试播放"));
  }
  if (command_id == command_previous) return host_.panel_command(panel_previous);
  if (command_id == command_next) return host_.panel_command(panel_next);
  host_.panel_command(host_.panel_playing() ? panel_pause : panel_play);
}

void c_shell_notify::show_information(const QString& text) {
  QMessageBox box(QMessageBox::Information, program_title, text, QMessageBox::Ok, main_window_);
  box.exec();
}

void c_shell_notify::run_settings() {
  c_dlg_tool_system settings;
  settings.exec();
}

void c_shell_notify::login_again() {
  QMessageBox question(QMessageBox::Question, program_title,
                       QStringLiteral("确认要重新登录 Morvane 岚屿 吗? 点确定后重新登录."),
                       QMessageBox::Ok | QMessageBox::Cancel, main_window_);
  if (question.exec() == QMessageBox::Ok) host_.restart_program();
}

void c_shell_notify::upgrade() {
  if (!update_tip_) return;
  update_tip_->show_notice();
  update_tip_->upgrade_now();
}
