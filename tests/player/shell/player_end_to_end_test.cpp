// The whole player as a user meets it: the real main window with its player panel,
// embedded browser, play lists and tray, against the bundled service and the test sound
// server. The user signs in on the service's login page and a page's track plays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWebEnginePage>

#include "main_window_fixture.h"
#include "playlists/c_media_player_play_list.h"
#include "shell/c_auto_update_tip.h"
#include "shell/c_media_player.h"
#include "support/private_session_bus.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

namespace {

const std::string fs = "||||||";
const std::string rs = "``````";

std::string record(const std::string& title, const std::string& path) {
  return title + "#1" + fs + title + "#1" + fs + path + fs +
         "web_software/get_album_picture.aspx?&vid=2&vsize=40&vtype=1";
}

class player_end_to_end_test : public main_window_fixture {
 protected:
  void SetUp() override {
    main_window_fixture::SetUp();
    service_.point_player_here();
  }

  c_media_player& panel() { return dynamic_cast<c_media_player&>(*window_->player_panel()); }

  running_service service_;
};

TEST_F(player_end_to_end_test, a_signed_in_user_hears_a_handed_over_track_and_the_next_follows) {
  c_morvane_main_window& window = start_window();
  EXPECT_FALSE(panel().isVisible()) << "the panel shows only once the user is in";
  // Before login the tray's playback commands only ask for it.
  EXPECT_EQ(window.login_state(), c_morvane_main_window::login_state_out);

  ASSERT_TRUE(sign_in_on_page(window, service_.base_url())) << "no login hand-over";
  EXPECT_EQ(window.user_id(), "10001");
  EXPECT_FALSE(window.login_uuid().empty());
  EXPECT_FALSE(panel().isHidden());

  window.receive_hand_off(record("Short Bell", "hill/short_bell.mp3") + rs +
                          record("Morning Tide", "sea/morning_tide.mp3"));
  c_list_ctrl_ex& list = window.play_list_panel()->list(0);
  ASSERT_TRUE(wait_until([&] { return list.count() == 2; }, 10000));
  ASSERT_TRUE(wait_until([&] { return panel().playing() && !panel().loading(); }, 20000))
      << "the handed-over track never started";
  EXPECT_EQ(list.current_index(), 0);
  EXPECT_EQ(panel().title_line(), "Short Bell Short Bell");
  // The bell lasts three seconds; the panel moves on to the next row by itself.
  EXPECT_TRUE(wait_until([&] { return list.current_index() == 1; }, 10000));

  // The tray's pause reaches the panel as its own button would.
  window.panel_command(i_player_panel::command_pause);
  EXPECT_FALSE(window.panel_playing());
  EXPECT_TRUE(boxes_.texts().empty());
}

TEST_F(player_end_to_end_test, a_newer_build_on_the_service_leaves_the_notice_in_the_panel) {
  service_.server().set_latest_build(35);
  c_morvane_main_window& window = start_window();
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      answer.stop();
      box->done(QMessageBox::Cancel);
    }
  });
  answer.start(50);
  EXPECT_TRUE(wait_until([&] { return panel().update_tip().notice_shown(); }, 15000));
  EXPECT_EQ(service_.server().version_requests(), 1);
  EXPECT_TRUE(window.isVisible()) << "declining keeps the player running";
}

TEST_F(player_end_to_end_test, the_desktops_media_controls_read_and_drive_the_playing_panel) {
  private_session_bus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "no dbus-daemon";
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
  c_morvane_main_window& window = start_window();
  const QString name = QStringLiteral("org.mpris.MediaPlayer2.morvane");
  const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
  const auto get = [&](const char* property) {
    return bus.call(name, path, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                    {QStringLiteral("org.mpris.MediaPlayer2.Player"), QString::fromUtf8(property)});
  };
  const auto call = [&](const char* method) {
    bus.call(name, path, QStringLiteral("org.mpris.MediaPlayer2.Player.") + method);
  };
  EXPECT_EQ(get("PlaybackStatus"), QStringLiteral("(<'Stopped'>,)\n"));

  ASSERT_TRUE(sign_in_on_page(window, service_.base_url())) << "no login hand-over";
  window.receive_hand_off(record("Short Bell", "hill/short_bell.mp3") + rs +
                          record("Morning Tide", "sea/morning_tide.mp3"));
  ASSERT_TRUE(wait_until([&] { return panel().playing() && !panel().loading(); }, 20000));
  EXPECT_EQ(get("PlaybackStatus"), QStringLiteral("(<'Playing'>,)\n"));
  const QString metadata = get("Metadata");
  EXPECT_TRUE(metadata.contains("'xesam:title': <'Short Bell'>")) << metadata.toStdString();

  call("Next");
  c_list_ctrl_ex& list = window.play_list_panel()->list(0);
  EXPECT_TRUE(wait_until([&] { return list.current_index() == 1; }, 10000));
  EXPECT_TRUE(wait_until(
      [&] { return get("Metadata").contains("'xesam:title': <'Morning Tide'>"); }, 10000));

  call("PlayPause");
  EXPECT_TRUE(wait_until([&] { return !window.panel_playing(); }, 5000));
  EXPECT_EQ(get("PlaybackStatus"), QStringLiteral("(<'Paused'>,)\n"));
  EXPECT_TRUE(boxes_.texts().empty());
}

}  // namespace
