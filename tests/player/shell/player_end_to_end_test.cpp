// The whole player as a user meets it: the real main window with its player panel,
// embedded browser, play lists and tray, against the bundled service and the test sound
// server. The user signs in on the service's login page and a page's track plays;
// hidden to the tray, the window's pages give up their renderers and the music goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include "main_window_fixture.h"
#include "playlists/c_media_player_play_list.h"
#include "shell/c_auto_update_tip.h"
#include "shell/c_media_player.h"
#include "support/private_session_bus.h"
#include "support/qt_wait.h"
#include "support/running_service.h"
#include "support/sink_recording.h"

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

// What a page's script sees as its address: only a live renderer answers. Each try has
// its own answer, since a late one may still come after the caller has gone on.
QString shown_address(c_html_view_ex& view) {
  QString address;
  wait_until(
      [&] {
        auto answer = std::make_shared<QString>();
        view.page()->runJavaScript(
            QStringLiteral("location.href"),
            [answer](const QVariant& result) { *answer = result.toString(); });
        wait_until([&] { return !answer->isEmpty(); }, 1000);
        address = *answer;
        return !address.isEmpty() && address != QStringLiteral("about:blank");
      },
      20000);
  return address;
}

bool process_alive(qint64 pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST_F(player_end_to_end_test, hidden_to_the_tray_the_pages_are_discarded_and_the_music_goes_on) {
  c_morvane_main_window& window = start_window();
  ASSERT_TRUE(sign_in_on_page(window, service_.base_url())) << "no login hand-over";
  sink_recording recording("hidden_to_tray");
  // The tide is one steady tone: any gap shows as a quiet stretch.
  window.receive_hand_off(record("Morning Tide", "sea/morning_tide.mp3") + rs +
                          record("Short Bell", "hill/short_bell.mp3"));
  ASSERT_TRUE(wait_until([&] { return panel().playing() && !panel().loading(); }, 20000));
  // Past the window's deferred start (which loads the start page), the user goes to a
  // page of their own, which must be the one that comes back.
  wait_until([] { return false; }, c_morvane_main_window::deferred_start_ms + 500);
  const std::string own_page = service_.base_url() + "/web_client/default.aspx?v_tab=tide";
  window.main_browser()->navigate(own_page);
  ASSERT_TRUE(
      wait_until([&] { return shown_address(browser_of(window)) == own_page.c_str(); }, 20000));
  std::vector<c_html_view_ex*> pages{
      &browser_of(window), dynamic_cast<c_html_view_ex*>(panel().advert_view()),
      qobject_cast<c_html_view_ex*>(window.music_download().advert_view())};
  ASSERT_NE(pages.back(), nullptr);
  std::vector<std::string> addresses;
  std::vector<qint64> renderers;
  for (c_html_view_ex* view : pages) {
    addresses.push_back(shown_address(*view).toStdString());
    ASSERT_FALSE(addresses.back().empty()) << "a page never showed";
    renderers.push_back(view->page()->renderProcessPid());
    ASSERT_GT(renderers.back(), 0);
  }

  window.minimise_to_tray();
  EXPECT_FALSE(window.isVisible());
  for (c_html_view_ex* view : pages) {
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Discarded);
    EXPECT_TRUE(wait_until([&] { return view->page()->renderProcessPid() == 0; }, 5000))
        << "the page still has a renderer";
  }
  EXPECT_TRUE(wait_until(
      [&] { return std::none_of(renderers.begin(), renderers.end(), process_alive); }, 10000))
      << "the renderer processes are still running";
  wait_until([] { return false; }, 3000);
  EXPECT_TRUE(panel().playing());

  window.show_main_window();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i]->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_EQ(shown_address(*pages[i]).toStdString(), addresses[i])
        << "the page it showed comes back";
    EXPECT_GT(pages[i]->page()->renderProcessPid(), 0);
  }
  c_list_ctrl_ex& list = window.play_list_panel()->list(0);
  ASSERT_TRUE(wait_until([&] { return list.current_index() == 1; }, 30000))
      << "the tide never ended";
  window.panel_command(i_player_panel::command_pause);
  auto heard = recording.finish();

  // 50 ms windows over the tide's 20 s, from its first sound.
  constexpr std::size_t window_size = 2205;
  const auto begin = static_cast<std::size_t>(
      std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return std::abs(s) > 1000; }) -
      heard.begin());
  ASSERT_GT(heard.size(), begin + 19 * 44100) << "the tide did not play whole";
  std::vector<double> levels;
  for (std::size_t at = begin + window_size; at + window_size <= begin + 19 * 44100;
       at += window_size) {
    double sum = 0;
    for (std::size_t i = at; i < at + window_size; ++i) sum += double(heard[i]) * heard[i];
    levels.push_back(std::sqrt(sum / window_size));
  }
  const double steady = *std::max_element(levels.begin(), levels.end());
  EXPECT_GT(steady, 1000);
  EXPECT_EQ(std::count_if(levels.begin(), levels.end(), [&](double l) { return l < 0.8 * steady; }),
            0)
      << "no gap across the hide and the show";
  EXPECT_TRUE(boxes_.texts().empty());
}

}  // namespace
