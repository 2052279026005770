#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "main_window_fixture.h"
#include "playlists/CDB.h"
#include "playlists/c_media_player_play_list.h"
#include "skin/skin_drawing.h"
#include "support/loopback_listener.h"
#include "support/qt_printers.h"
#include "support/running_service.h"

namespace {

// The start page's header bar, as the bundled service styles it.
constexpr QRgb page_header_colour = qRgb(27, 22, 41);
const std::string fs = "||||||";
const std::string rs = "``````";

std::string record(const std::string& title, const std::string& url,
                   const std::string& album = "album.aspx?&vid=1") {
  return title + "#1" + fs + title + "c#1" + fs + url + fs + album;
}

bool page_header_painted(c_morvane_main_window& window, QImage& shot) {
  shot = window.grab().toImage();
  // A point inside the browser (which starts 2 px into the client area), on the page's
  // header bar.
  const QPoint inside = window.client_rect().topLeft() + QPoint(40, 12);
  return shot.pixel(inside) == page_header_colour;
}

std::string read_text(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Whether the offline picture shows: that part of the window is the skin's picture.
bool offline_picture_shown(c_morvane_main_window& window) {
  const QRect area(window.offline_area().topLeft(), QSize(722, 455));
  QImage expected(area.size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter painter(&expected);
    draw_image_stretched(painter, "network_fail_x.bmp", expected.rect());
  }
  const QImage shot = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  int same = 0, total = 0;
  for (int y = 0; y < area.height(); y += 7) {
    for (int x = 0; x < area.width(); x += 7, ++total) {
      if (shot.pixel(x, y) == expected.pixel(x, y)) ++same;
    }
  }
  return same > total * 95 / 100;
}

int port_of(const std::string& address) {
  return std::stoi(address.substr(address.rfind(':') + 1));
}

using main_window_test = main_window_fixture;

TEST_F(main_window_test, is_the_skinned_frame_titled_sized_and_laid_out) {
  c_morvane_main_window& window = start_window();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Morvane 岚屿 beta 2.0.0.0"));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window.size(), QSize(815, 610));
  // The client area is everything under the skin's title bar, full width, so the
  // player panel's strip is the skin's 811 px.
  EXPECT_EQ(window.client_rect(), QRect(0, 22, 815, 588));
  ASSERT_NE(window.main_browser(), nullptr);
  ASSERT_NE(dynamic_cast<c_html_view_ex*>(window.main_browser()->widget()), nullptr);
  EXPECT_EQ(browser_of(window).property("control_id").toInt(), 768);
  EXPECT_EQ(browser_of(window).geometry(), QRect(2, 24, 811, 508));
  EXPECT_EQ(window.offline_area(), QRect(QPoint(2, 24), QPoint(812, 531)));

  recording_player_panel* panel = new recording_player_panel(window);
  window.attach_player_panel(std::unique_ptr<i_player_panel>(panel));
  EXPECT_EQ(panel->widget()->geometry(), QRect(2, 532, 811, 77));
  EXPECT_EQ(panel->widget()->property("control_id").toInt(), 369);
  EXPECT_FALSE(panel->widget()->isVisible()) << "shown at login";

  window.resize(900, 700);
  EXPECT_EQ(browser_of(window).geometry(), QRect(2, 24, 896, 598));
  EXPECT_EQ(panel->widget()->geometry(), QRect(2, 622, 896, 77));
}

TEST_F(main_window_test, the_panel_buttons_tooltips_come_up_after_111_ms) {
  c_morvane_main_window& window = start_window();
  auto* panel = new recording_player_panel(window);
  window.attach_player_panel(std::unique_ptr<i_player_panel>(panel));
  const auto wake_up = [](QWidget* widget) {
    return widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget);
  };
  for (int id : {368, 373, 374, 375, 376, 390}) EXPECT_EQ(wake_up(panel->button(id)), 111) << id;
  EXPECT_NE(wake_up(panel->button(386)), 111) << "only the six buttons";
  EXPECT_NE(wake_up(&browser_of(window)), 111);
}

TEST_F(main_window_test, the_background_is_white_under_two_dark_lines) {
  c_morvane_main_window& window = start_window();
  const QImage shot = window.grab().toImage();
  const int top = window.client_rect().top();
  EXPECT_EQ(shot.pixel(400, top), qRgb(19, 16, 27));
  EXPECT_EQ(shot.pixel(400, top + 1), qRgb(38, 32, 52));
  EXPECT_EQ(shot.pixel(1, 560), qRgb(255, 255, 255)) << "left margin beside the strip";
  c_dialog_base bare;
  bare.resize(window.size());
  EXPECT_EQ(shot.pixel(400, 5), bare.grab().toImage().pixel(400, 5)) << "the skin's title bar";
}

TEST_F(main_window_test, start_up_writes_path_the_link_handler_and_opens_the_database) {
  c_morvane_main_window& window = start_window();
  const std::string program = QApplication::applicationFilePath().toStdString();
  EXPECT_EQ(c_config_store::read_string(config_entries::path, ""), program);

  const std::string entry = read_text(
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
      "/applications/morvane.desktop");
  EXPECT_NE(entry.find("\nExec=" + program + " %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/morvane;\n"), std::string::npos) << entry;
  const std::string mimeapps = read_text(
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
      "/mimeapps.list");
  EXPECT_NE(mimeapps.find("[Default Applications]\nx-scheme-handler/morvane=morvane.desktop\n"),
            std::string::npos)
      << mimeapps;

  EXPECT_EQ(window.database().scalar("select count(*) as n from play_list", "n"), "0");
  EXPECT_TRUE(boxes_.texts().empty());
  EXPECT_TRUE(window.holds_marker());
  EXPECT_EQ(window.login_state(), 100);
  EXPECT_EQ(window.pending_play_index(), -2);
  EXPECT_TRUE(window.online());
}

TEST_F(main_window_test, a_missing_database_is_reported_and_start_up_goes_on) {
  std::filesystem::remove(database_file());
  c_morvane_main_window& window = start_window();
  EXPECT_EQ(boxes_.texts().size(), 1u);
  EXPECT_TRUE(window.isVisible());
  EXPECT_NE(window.play_list_panel(), nullptr);
}

TEST_F(main_window_test, escape_and_enter_do_nothing) {
  c_morvane_main_window& window = start_window();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    QTest::keyClick(&window, key);
    QTest::keyClick(
        browser_of(window).focusProxy() ? browser_of(window).focusProxy() : &browser_of(window),
        key);
  }
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  EXPECT_EQ(window.result(), 0);
  EXPECT_NE(window.play_list_panel(), nullptr);
}

TEST_F(main_window_test, closing_with_nothing_stored_minimises_to_the_tray) {
  c_morvane_main_window& window = start_window();
  EXPECT_FALSE(window.close()) << "the close is refused";
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
  EXPECT_NE(window.play_list_panel(), nullptr) << "nothing was torn down";
  EXPECT_EQ(window.result(), 0);

  window.show_main_window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

TEST_F(main_window_test, the_program_runs_on_in_the_tray_until_it_exits) {
  c_morvane_main_window& window = start_window();
  bool ran_on_hidden = false;
  QTimer::singleShot(0, &window, [&] { window.close(); });
  QTimer::singleShot(300, &window, [&] {
    ran_on_hidden = !window.isVisible();
    window.exit_program();
  });
  window.exec();
  EXPECT_TRUE(ran_on_hidden) << "hiding to the tray must not end the window's run";
  EXPECT_EQ(window.result(), 1);
}

TEST_F(main_window_test, closing_with_9511_stored_exits_and_the_lists_are_saved) {
  c_config_store::write_int(config_entries::button_state(9511), 1);
  c_morvane_main_window& window = start_window();
  window.logged_in_as("10001", "uuid-1");
  c_list_ctrl_ex& list = window.play_list_panel()->list(0);
  ASSERT_TRUE(wait_until([&] { return !list.loading(); }, 20000));
  window.receive_hand_off(record("a", "x/a.mp3") + rs + record("b", "x/b.mp3") + rs +
                          record("c", "x/c.mp3"));
  ASSERT_EQ(list.count(), 3);
  list.select_rows({2});
  list.move_up();

  window.close();
  EXPECT_EQ(window.play_list_panel(), nullptr);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), 1);
  EXPECT_FALSE(window.holds_marker()) << "a new instance may take over at once";

  CDB db;
  ASSERT_EQ(db.open(CDB::connection_string_for(database_file())), 1);
  ASSERT_EQ(db.query("select music_title_english from play_list order by id"), 1);
  std::vector<std::string> saved;
  for (; !db.at_end(); db.move_next()) saved.push_back(db.field("music_title_english"));
  EXPECT_EQ(saved, (std::vector<std::string>{"a", "c", "b"})) << "written in display order";
}

TEST_F(main_window_test, a_hand_off_goes_to_add_one_or_by_any_record_separator_to_add_all) {
  c_morvane_main_window& window = start_window();
  c_list_ctrl_ex& list = window.play_list_panel()->list(0);
  window.receive_hand_off(record("one", "x/1.mp3", "alb"));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0).album_url, "alb");

  // One record followed by the separator: add_all parts the records, so the album field
  // ends before it (add_one would have kept the accents in it).
  window.receive_hand_off(record("two", "x/2.mp3", "alb") + rs);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(1).album_url, "alb");

  window.receive_hand_off("not a record");
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(boxes_.texts(), std::vector<std::string>{"play one item error"});
  EXPECT_EQ(window.pending_play_index(), 1) << "before login the last added row waits";
}

TEST_F(main_window_test, the_play_list_panel_follows_the_window_at_93_124) {
  c_morvane_main_window& window = start_window();
  c_media_player_play_list* panel = window.play_list_panel();
  ASSERT_NE(panel, nullptr);
  for (QPoint to : {QPoint(40, 30), QPoint(120, 75)}) {
    window.move(to);
    EXPECT_EQ(panel->pos(), window.frameGeometry().topLeft() + QPoint(93, 124));
  }
  EXPECT_EQ(panel->size(), QSize(385, 406));
}

TEST_F(main_window_test, loads_the_start_page_three_seconds_after_it_opens) {
  running_service service;
  service.point_player_here();
  QElapsedTimer since_open;
  since_open.start();
  c_morvane_main_window& window = start_window();
  QSignalSpy loaded(&browser_of(window), &QWebEngineView::loadFinished);
  EXPECT_TRUE(browser_of(window).url().isEmpty()) << "the browser stays empty until then";

  ASSERT_TRUE(loaded.wait(30000)) << "the start page never finished loading";
  EXPECT_GE(since_open.elapsed(), 2800);
  EXPECT_TRUE(loaded.at(0).at(0).toBool());
  EXPECT_EQ(browser_of(window).url().toString().toStdString(),
            service.base_url() + "/web_client/default.aspx");

  QImage shot;
  EXPECT_TRUE(wait_until([&] { return page_header_painted(window, shot); }, 10000))
      << "the page was never painted into the window";
  EXPECT_EQ(shot.size(), QSize(815, 610));
  shot.save(MORVANE_TEST_OUTPUT_DIR "/main_window_start_page.png");
}

class main_window_network_test : public main_window_fixture {
 protected:
  void TearDown() override {
    qunsetenv("MORVANE_PROBE_A");
    qunsetenv("MORVANE_PROBE_B");
    qunsetenv("MORVANE_TOOL_BASE");
    qunsetenv("MORVANE_WEB_BASE");
    main_window_fixture::TearDown();
  }
  void probe_at(const std::string& address) {
    qputenv("MORVANE_PROBE_A", address.c_str());
    qputenv("MORVANE_PROBE_B", address.c_str());
  }
};

TEST_F(main_window_network_test, a_loss_shows_the_offline_picture_and_a_return_plays_on) {
  const std::string address = closed_loopback_address();
  probe_at(address);
  c_morvane_main_window& window = start_window();
  auto* panel = new recording_player_panel(window);
  window.attach_player_panel(std::unique_ptr<i_player_panel>(panel));
  window.logged_in_as("10001", "uuid-1");
  window.play_list_panel()->show();
  EXPECT_TRUE(panel->widget()->isVisible());
  EXPECT_FALSE(offline_picture_shown(window));

  // The watch starts with the deferred start, three seconds after the window.
  ASSERT_TRUE(wait_until([&] { return !window.online(); }, 3000 + 1000));
  EXPECT_FALSE(browser_of(window).isVisible());
  EXPECT_FALSE(panel->widget()->isVisible());
  EXPECT_FALSE(window.play_list_panel()->isVisible());
  EXPECT_TRUE(offline_picture_shown(window));
  window.grab().save(MORVANE_TEST_OUTPUT_DIR "/main_window_offline.png");

  loopback_listener back(port_of(address));
  ASSERT_TRUE(wait_until([&] { return window.online(); }, 1500));
  EXPECT_TRUE(browser_of(window).isVisible());
  EXPECT_TRUE(panel->widget()->isVisible());
  EXPECT_FALSE(window.play_list_panel()->isVisible()) << "it waits until the user opens it";
  EXPECT_EQ(panel->commands, std::vector<int>{386}) << "the next track starts";
  EXPECT_FALSE(offline_picture_shown(window));
}

TEST_F(main_window_network_test, before_login_a_return_only_brings_the_browser_back) {
  const std::string address = closed_loopback_address();
  probe_at(address);
  c_morvane_main_window& window = start_window();
  auto* panel = new recording_player_panel(window);
  window.attach_player_panel(std::unique_ptr<i_player_panel>(panel));
  ASSERT_TRUE(wait_until([&] { return !window.online(); }, 3000 + 1000));
  loopback_listener back(port_of(address));
  ASSERT_TRUE(wait_until([&] { return window.online(); }, 1500));
  EXPECT_TRUE(browser_of(window).isVisible());
  EXPECT_FALSE(panel->widget()->isVisible());
  EXPECT_TRUE(panel->commands.empty());
}

// Started while the service was down: the start page failed and F5 never reaches a
// page, so without a new load the user could never sign in once the service is back.
TEST_F(main_window_network_test, a_start_page_that_failed_loads_again_when_the_network_returns) {
  const std::string address = closed_loopback_address();
  probe_at(address);
  qputenv("MORVANE_TOOL_BASE", address.c_str());
  qputenv("MORVANE_WEB_BASE", address.c_str());
  c_morvane_main_window& window = start_window();
  ASSERT_TRUE(wait_until([&] { return !window.online(); }, 3000 + 1000));
  wait_until([] { return false; }, 1000);
  EXPECT_NE(browser_of(window).title(), QStringLiteral("岚屿音乐 - 首页"));

  morvane_service::service_server service(MORVANE_SERVICE_DATA_DIR);
  std::string error;
  ASSERT_TRUE(service.bind("127.0.0.1", port_of(address), error)) << error;
  service.start();
  ASSERT_TRUE(wait_until([&] { return window.online(); }, 1500));
  EXPECT_TRUE(wait_until(
      [&] { return browser_of(window).title() == QStringLiteral("岚屿音乐 - 首页"); }, 15000))
      << browser_of(window).title().toStdString();
}

TEST_F(main_window_network_test, with_manual_reconnection_the_picture_never_shows) {
  c_config_store::write_int(config_entries::button_state(9521), 1);
  probe_at(closed_loopback_address());
  c_morvane_main_window& window = start_window();
  wait_until([] { return false; }, 3000 + 1500);
  EXPECT_TRUE(window.online());
  EXPECT_TRUE(browser_of(window).isVisible());
  EXPECT_FALSE(offline_picture_shown(window));
}

}  // namespace
