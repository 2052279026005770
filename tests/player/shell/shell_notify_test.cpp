#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/program_folder.h"
#include "recording_shell_host.h"
#include "shell/c_auto_update_tip.h"
#include "shell/c_dlg_tool_system.h"
#include "shell/c_shell_notify.h"
#include "shell/c_version_check.h"
#include "shell/version_reply.h"
#include "skin/c_button_ex.h"
#include "support/qt_printers.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

namespace {

// Answers the next modal box once it is up; `text` receives what it said.
void answer_next_box(QMessageBox::StandardButton answer, QString* text = nullptr) {
  QTimer::singleShot(0, [=] {
    wait_until([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 5000);
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    if (text) *text = box->text();
    box->done(answer);
  });
}

class shell_notify_test : public testing::Test {
 protected:
  recording_shell_host host_;
  QWidget main_window_;
  c_shell_notify tray_{host_, &main_window_};
};

TEST_F(shell_notify_test, playback_commands_ask_for_a_login_first_then_drive_the_panel) {
  struct {
    int login_state;
    bool playing;
    int command;
    std::vector<std::string> expected;
  } rows[] = {
      {0, false, c_shell_notify::command_play_pause, {}},
      {0, true, c_shell_notify::command_next, {}},
      {100, false, c_shell_notify::command_previous, {}},
      {101, true, c_shell_notify::command_play_pause, {"385"}},
      {101, false, c_shell_notify::command_play_pause, {"388"}},
      {101, false, c_shell_notify::command_previous, {"384"}},
      {101, true, c_shell_notify::command_next, {"386"}},
  };
  for (const auto& row : rows) {
    host_.login_state_ = row.login_state;
    host_.playing_ = row.playing;
    host_.calls.clear();
    QString asked;
    if (row.expected.empty()) answer_next_box(QMessageBox::Ok, &asked);
    tray_.run_command(row.command);
    EXPECT_EQ(host_.calls, row.expected) << row.command;
    EXPECT_EQ(asked, row.expected.empty() ? QStringLiteral("请先登录,然后再尝试播放") : QString());
  }
}

TEST_F(shell_notify_test, window_commands_reach_the_main_window_and_login_again_asks_first) {
  tray_.run_command(c_shell_notify::command_show_main_window);
  tray_.run_command(c_shell_notify::command_minimise_to_tray);
  QString asked;
  answer_next_box(QMessageBox::Cancel, &asked);
  tray_.run_command(c_shell_notify::command_login_again);
  EXPECT_EQ(asked, QStringLiteral("确认要重新登录 Morvane 岚屿 吗? 点确定后重新登录."));
  answer_next_box(QMessageBox::Ok);
  tray_.run_command(c_shell_notify::command_login_again);
  tray_.run_command(c_shell_notify::command_exit);
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"show", "minimise", "exit and start again", "exit"}));
}

TEST_F(shell_notify_test, the_version_box_names_the_program_and_its_version) {
  QString said;
  answer_next_box(QMessageBox::Ok, &said);
  tray_.run_command(c_shell_notify::command_version);
  EXPECT_EQ(said, QStringLiteral("Morvane 岚屿\r\nbeta 2.0.0.0"));
}

TEST(shell_notify, the_menu_holds_every_command_with_the_sub_menus_and_a_bold_default) {
  QWidget owner;
  std::unique_ptr<QMenu> menu = c_menu_ex::build(c_shell_notify::menu_table(), {}, &owner,
                                                 c_shell_notify::command_show_main_window);
  std::vector<std::string> top;
  for (QAction* action : menu->actions()) {
    top.push_back(action->isSeparator() ? "-"
                  : action->menu()      ? "[" + action->text().toStdString() + "]"
                                        : action->text().toStdString());
  }
  EXPECT_EQ(top,
            (std::vector<std::string>{"播放/暂停", "上一首", "下一首", "-", "[工具设置]", "-",
                                      "我的空间", "岚屿主页", "-", "[帮助]", "-", "自动升级", "-",
                                      "显示主窗口", "最小化系统托盘", "重新登录", "退出"}));
  ASSERT_NE(menu->defaultAction(), nullptr);
  EXPECT_EQ(menu->defaultAction()->data().toInt(), 32779);
  EXPECT_TRUE(menu->defaultAction()->font().bold());
  QMenu* about = menu->actions()[9]->menu()->actions().value(0)->menu();
  ASSERT_NE(about, nullptr);
  const QList<QAction*> about_items = about->actions();
  ASSERT_EQ(about_items.size(), 3);
  EXPECT_EQ(about_items[0]->data().toInt(), 32775);
  EXPECT_TRUE(about_items[0]->text().endsWith(QStringLiteral(" 岚屿当前软件版本")));
  EXPECT_EQ(about_items[2]->data().toInt(), 32777);
}

TEST(shell_notify, service_pages_go_through_the_sign_in_page_with_the_landing_address) {
  running_service service;
  service.point_player_here();
  const QString base = QString::fromStdString(service.base_url());
  EXPECT_EQ(c_shell_notify::service_page_address(c_shell_notify::command_home_page, "12", "u-7 "),
            base + "/comm/user_login_in.aspx?vuuid=u-7 &vpath=" + base);
  EXPECT_EQ(c_shell_notify::service_page_address(c_shell_notify::command_my_space, "12", "u-7 "),
            base + "/comm/user_login_in.aspx?vuuid=u-7 &vpath=" + base +
                "/channel/user/default/?userId=12");
}

// The settings dialog, run modally as the tray runs it; `act` clicks inside it.
void run_settings(const std::function<void(c_dlg_tool_system&)>& act) {
  QTimer::singleShot(0, [&] {
    wait_until([] { return qobject_cast<c_dlg_tool_system*>(QApplication::activeModalWidget()); },
               5000);
    auto* dialog = qobject_cast<c_dlg_tool_system*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
  c_dlg_tool_system dialog;
  dialog.exec();
}

c_button_ex* button(QWidget& dialog, int id) {
  for (auto* candidate : dialog.findChildren<c_button_ex*>()) {
    if (candidate->control_id() == id) return candidate;
  }
  return nullptr;
}

std::vector<int> checked(QWidget& dialog) {
  std::vector<int> ids;
  for (int id : {9510, 9511, 9520, 9521, 9530, 9531}) {
    if (button(dialog, id)->state().checked) ids.push_back(id);
  }
  return ids;
}

std::optional<int> stored(int id) {
  const int value = c_config_store::read_int(config_entries::button_state(id), -7);
  return value == -7 ? std::nullopt : std::optional<int>(value);
}

TEST(settings_dialog, shows_the_stored_choices_and_stores_them_only_on_ok) {
  std::vector<int> first_shown, shown_after_cancel, shown_after_ok;
  run_settings([&](c_dlg_tool_system& dialog) {
    first_shown = checked(dialog);
    QDir().mkpath(MORVANE_SCREENS_DIR);
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(shot.save(QString(MORVANE_SCREENS_DIR) + "/settings_dialog.png"));
    // The group frames' grey lines stand beside their titles.
    EXPECT_EQ(shot.pixelColor(8, 80), QColor(204, 204, 204));
    button(dialog, 9511)->click();
    button(dialog, 9531)->click();
    button(dialog, c_dlg_tool_system::cancel_id)->click();
  });
  EXPECT_EQ(first_shown, (std::vector<int>{9510, 9520, 9530}));
  EXPECT_EQ(stored(9510), std::nullopt);
  EXPECT_EQ(stored(9511), std::nullopt);

  run_settings([&](c_dlg_tool_system& dialog) {
    shown_after_cancel = checked(dialog);
    button(dialog, 9511)->click();
    button(dialog, c_dlg_tool_system::ok_id)->click();
  });
  EXPECT_EQ(shown_after_cancel, (std::vector<int>{9510, 9520, 9530}));
  EXPECT_EQ(stored(9510), 0);
  EXPECT_EQ(stored(9511), 1);
  EXPECT_EQ(stored(9520), 1);
  EXPECT_EQ(stored(9540), 0);

  run_settings([&](c_dlg_tool_system& dialog) {
    shown_after_ok = checked(dialog);
    button(dialog, c_dlg_tool_system::cancel_id)->click();
  });
  EXPECT_EQ(shown_after_ok, (std::vector<int>{9511, 9520, 9530}));
  c_config_store::write_int(config_entries::button_state(9510), 1);
  c_config_store::write_int(config_entries::button_state(9511), 0);
}

TEST(version_check, announces_only_a_newer_build) {
  struct {
    const char* reply;
    const char* message;
  } rows[] = {
      {"有新版本||||||35", "有新版本"},
      {"有新版本||||||  +36||||||x", "有新版本"},
      {"有新版本||||||34", ""},
      {"有新版本||||||build 99", ""},
      {"有新版本 35", ""},
      {"||||||35", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(newer_version_message(row.reply), row.message) << row.reply;
  }
}

// A program folder whose updater only leaves a mark that it ran.
class updater_folder {
 public:
  updater_folder() {
    const QString updater = dir_.path() + "/morvaneau";
    QFile script(updater);
    script.open(QIODevice::WriteOnly);
    script.write(("#!/bin/sh\ntouch '" + mark().toStdString() + "'\n").c_str());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    set_program_folder(dir_.path().toStdString());
  }
  ~updater_folder() { set_program_folder({}); }
  QString mark() const { return dir_.path() + "/updater-ran"; }
  bool updater_ran() const {
    return wait_until([this] { return QFile::exists(mark()); }, 5000);
  }

 private:
  QTemporaryDir dir_;
};

class version_check_test : public testing::Test {
 protected:
  version_check_test() { service_.point_player_here(); }

  // Runs one check and waits for its box (answered with `answer`) or for the reply. The
  // box comes from an event, so a timer looks for it instead of waiting below it.
  bool check(QMessageBox::StandardButton answer, QString* text = nullptr) {
    bool asked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      watcher.stop();
      asked = true;
      if (text) *text = box->text();
      box->done(answer);
    });
    watcher.start(20);
    c_version_check check(tip_);
    const int before = service_.server().version_requests();
    if (check.start()) {
      wait_until([&] { return service_.server().version_requests() > before; }, 5000);
    }
    wait_until([&] { return asked; }, 3000);
    return asked;
  }

  running_service service_;
  recording_shell_host host_;
  QWidget panel_;
  c_auto_update_tip tip_{host_, &panel_};
  updater_folder folder_;
};

TEST_F(version_check_test, cancel_leaves_the_notice_whose_click_starts_the_updater) {
  service_.server().set_latest_build(35);
  QString message;
  EXPECT_TRUE(check(QMessageBox::Cancel, &message));
  EXPECT_TRUE(message.endsWith(QStringLiteral("现在升级吗?"))) << message.toStdString();
  EXPECT_TRUE(tip_.notice_shown());
  EXPECT_EQ(tip_.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(host_.calls.empty());
  tip_.upgrade_now();
  EXPECT_TRUE(folder_.updater_ran());
  EXPECT_EQ(host_.calls, std::vector<std::string>{"exit"});
}

TEST_F(version_check_test, ok_starts_the_updater_and_ends_the_player) {
  service_.server().set_latest_build(35);
  EXPECT_TRUE(check(QMessageBox::Ok));
  EXPECT_TRUE(folder_.updater_ran());
  EXPECT_EQ(host_.calls, std::vector<std::string>{"exit"});
}

TEST_F(version_check_test, the_same_build_shows_nothing_and_the_setting_stops_the_request) {
  EXPECT_FALSE(check(QMessageBox::Ok));
  EXPECT_EQ(service_.server().version_requests(), 1);
  EXPECT_FALSE(tip_.notice_shown());
  EXPECT_NE(tip_.cursor().shape(), Qt::PointingHandCursor);

  service_.server().set_latest_build(35);
  c_config_store::write_int(config_entries::button_state(9530), 0);
  c_config_store::write_int(config_entries::button_state(9531), 1);
  c_version_check never(tip_);
  EXPECT_FALSE(never.start());
  EXPECT_EQ(service_.server().version_requests(), 1);
  c_config_store::write_int(config_entries::button_state(9530), 1);
  c_config_store::write_int(config_entries::button_state(9531), 0);
}

TEST_F(version_check_test, a_click_before_a_newer_version_is_known_does_nothing) {
  tip_.upgrade_now();
  EXPECT_FALSE(QFile::exists(folder_.mark()));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(version_check_test, the_tray_upgrade_command_shows_the_notice_and_upgrades) {
  QWidget main_window;
  c_shell_notify tray(host_, &main_window);
  tray.set_update_tip(&tip_);
  tray.run_command(c_shell_notify::command_upgrade);
  EXPECT_TRUE(tip_.notice_shown());
  EXPECT_TRUE(folder_.updater_ran());
  EXPECT_EQ(host_.calls, std::vector<std::string>{"exit"});
}

// Pixels of the notice's red, allowing for the text's smoothed edges.
int red_pixels(QWidget& widget) {
  const QImage image = widget.grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      count += colour.red() > 200 && colour.green() < 90 && colour.blue() < 90;
    }
  }
  return count;
}

TEST_F(version_check_test, the_notice_is_painted_in_red_once_shown) {
  tip_.setGeometry(341, 50, 320, 16);
  EXPECT_EQ(red_pixels(tip_), 0);
  tip_.show_notice();
  EXPECT_GT(red_pixels(tip_), 20);
}

}  // namespace
