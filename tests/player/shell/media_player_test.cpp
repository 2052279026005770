// The player panel over the real engine, the bundled service, a real database file and
// the test sound server.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/program_folder.h"
#include "playback/c_playback_window_relay.h"
#include "playlists/CDB.h"
#include "playlists/c_media_player_play_list.h"
#include "playlists/i_play_list_host.h"
#include "playlists/play_list_sql.h"
#include "recording_shell_host.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/http_worker.h"
#include "shell/c_media_player.h"
#include "shell/i_player_panel_host.h"
#include "skin/c_button_ex.h"
#include "support/captured_error_boxes.h"
#include "support/pcm_analysis.h"
#include "support/qt_wait.h"
#include "support/running_service.h"
#include "support/sink_recording.h"

namespace {

TEST(media_player, a_first_title_of_an_odd_number_of_bytes_gets_two_blanks) {
  EXPECT_EQ(c_media_player::title_line_of("abcde", "x"), "abcde  x");
  EXPECT_EQ(c_media_player::title_line_of("abcd", "x"), "abcd x");
  EXPECT_EQ(c_media_player::title_line_of("晨潮", "Tide"), "晨潮 Tide");
  EXPECT_EQ(c_media_player::title_line_of("", ""), " ");
}

TEST(media_player, album_pages_take_the_album_key_and_the_button_command) {
  const std::string album = "/web_software/get_album_picture.aspx?&vid=7&vsize=40&vtype=1";
  EXPECT_EQ(c_media_player::album_page_address(album, 0),
            "/web_client/content/album_detail.aspx?id=7&vcmd=3");
  EXPECT_EQ(c_media_player::album_page_address(album, 1),
            "/web_client/content/album_detail.aspx?id=7&vcmd=0");
  EXPECT_EQ(c_media_player::album_page_address(album, 2),
            "/web_client/content/album_detail.aspx?id=7&vcmd=1");
  EXPECT_EQ(c_media_player::album_page_address(album, 3),
            "/web_client/content/album_detail.aspx?id=7&vcmd=2");
  EXPECT_EQ(c_media_player::album_page_address("album.aspx?vid=7", 0), "");
}

TEST(media_player, progress_fills_only_within_the_duration_and_status_words_follow_the_state) {
  struct {
    std::uint64_t position, duration;
    int width;
  } rows[] = {{0, 0, 0}, {5, 0, 0}, {0, 100, 0}, {50, 100, 92}, {100, 100, 185}, {150, 100, 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(c_media_player::progress_width(row.position, row.duration), row.width)
        << row.position << "/" << row.duration;
  }
  EXPECT_EQ(c_media_player::status_word(true, true), QStringLiteral("LOADING , PLEASE WAIT ..."));
  EXPECT_EQ(c_media_player::status_word(true, false), QStringLiteral("PLAYING ..."));
  EXPECT_EQ(c_media_player::status_word(false, true), QStringLiteral("PAUSE"));
}

// The play lists' part of the main window: a real database file opened as it opens it.
class list_host : public i_play_list_host {
 public:
  bool logged_in() const override { return true; }
  std::string user_id() const override { return "10001"; }
  CDB& database() override { return db; }
  int pending_play_index() const override { return pending; }
  void set_pending_play_index(int index) override { pending = index; }

  CDB db;
  int pending = -2;
};

// The rest of the main window as the panel sees it; it records the pages and the album
// it was told of, which is what the main window would pass on.
class panel_host : public i_player_panel_host {
 public:
  int login_state() const override { return login_state_; }
  c_media_player_play_list* play_list_panel() override { return lists; }
  void open_relative_page(const std::string& address) override { opened.push_back(address); }
  void set_current_album_param(const std::string& param) override { album_param = param; }

  int login_state_ = 101;
  c_media_player_play_list* lists = nullptr;
  std::vector<std::string> opened;
  std::string album_param;
};

constexpr const char* album_7 = "/web_software/get_album_picture.aspx?&vid=7&vsize=40&vtype=1";

class media_player_test : public testing::Test {
 protected:
  void SetUp() override {
    clear_settings();
    make_program_folder();
    service_.point_player_here();
    c_cookie_store::instance().clear();
    c_http_client().http_post_form(service_.base_url() + "/web_client/login.aspx",
                                   "v_user_name=demo&v_password=demo");
    start_http_worker();
    // The session's own values, as the main window holds them after the page's login.
    relay_ = std::make_unique<c_playback_window_relay>(
        "10001",
        c_http_client().http_get_text(service_.base_url() + "/web_software/get_user_uuid.aspx"));
    ASSERT_EQ(lists_host_.db.open(CDB::connection_string_for(database_file())), 1);
  }
  void TearDown() override {
    panel_.reset();
    lists_.reset();
    set_program_folder({});
    clear_settings();
  }

  static void clear_settings() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "morvane", "morvane");
    settings.clear();
    settings.sync();
  }

  // A program folder of the test's own, with the build's skin and font and a copy of
  // the delivered database, so the album picture lands where only this test looks.
  void make_program_folder() {
    const std::filesystem::path root = folder_.path().toStdString();
    std::filesystem::create_directory(root / "config");
    std::filesystem::create_directory_symlink(MORVANE_APP_DIR "/pics", root / "pics");
    std::filesystem::create_directory_symlink(MORVANE_APP_DIR "/font", root / "font");
    std::filesystem::copy_file(MORVANE_APP_DIR "/config/morvane.x", database_file());
    set_program_folder(root.string());
  }
  std::string database_file() const { return folder_.path().toStdString() + "/config/morvane.x"; }

  void create_panel() {
    panel_ = std::make_unique<c_media_player>(host_, shell_, *relay_, nullptr);
    relay_->set_engine(&panel_->engine());
    panel_->resize(815, 70);
    panel_->create();
    lists_ = std::make_unique<c_media_player_play_list>();
    lists_->create(nullptr);
    for (int n : {0, 1}) {
      lists_->list(n).set_host(&lists_host_);
      lists_->list(n).set_player(panel_.get());
    }
    host_.lists = lists_.get();
  }

  // Rows of catalogue tracks in list 0, loaded into the control.
  void fill_list(const std::vector<std::string>& tracks) {
    lists_host_.db.begin();
    for (const std::string& track : tracks) {
      lists_host_.db.execute(play_list_sql::insert_row(
          0, track, "c", service_.base_url() + "/media.lib/" + track, album_7));
    }
    lists_host_.db.commit();
    lists_->list(0).load(0);
    ASSERT_TRUE(wait_until([&] { return !lists_->list(0).loading(); }, 20000));
  }

  QImage shot() { return panel_->grab().toImage(); }

  void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(panel_->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(panel_.get(), &event);
  }

  QTemporaryDir folder_;
  running_service service_;
  captured_error_boxes boxes_;
  list_host lists_host_;
  panel_host host_;
  recording_shell_host shell_;
  std::unique_ptr<c_playback_window_relay> relay_;
  std::unique_ptr<c_media_player> panel_;
  std::unique_ptr<c_media_player_play_list> lists_;
};

TEST_F(media_player_test, a_stored_volume_outside_0_to_100_starts_at_81) {
  struct {
    std::optional<int> stored;
    int shown;
  } rows[] = {{std::nullopt, 81}, {150, 81}, {-5, 81}, {101, 81}, {0, 0}, {30, 30}, {100, 100}};
  for (const auto& row : rows) {
    clear_settings();
    if (row.stored) c_config_store::write_int(config_entries::volume_percent, *row.stored);
    create_panel();
    EXPECT_EQ(panel_->volume_percent(), row.shown);
    panel_.reset();
  }
}

// The orange run of the volume line at y 39, from its left end.
int volume_fill(const QImage& image) {
  int length = 0;
  while (image.pixelColor(386 + length, 39) == c_media_player::orange) ++length;
  return length;
}

TEST_F(media_player_test, dragging_the_volume_thumb_stores_every_step_and_moves_the_line) {
  create_panel();
  EXPECT_EQ(volume_fill(shot()), 81 * 80 / 100);
  const QPoint thumb(386 + 81 * 80 / 100, 42);
  mouse(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
  // The thumb is taken hold of once the cursor moves over it with the button down.
  mouse(QEvent::MouseMove, thumb + QPoint(2, 0), Qt::LeftButton);
  EXPECT_EQ(panel_->volume_percent(), (452 - 386) * 100 / 80);
  struct {
    int x, percent;
  } steps[] = {{386, 0}, {426, 50}, {466, 100}, {300, 100}, {406, 25}};
  for (const auto& step : steps) {
    // Any height: only the cursor's x counts while the thumb is held.
    mouse(QEvent::MouseMove, QPoint(step.x, 5), Qt::LeftButton);
    EXPECT_EQ(panel_->volume_percent(), step.percent) << step.x;
    EXPECT_EQ(c_config_store::read_int(config_entries::volume_percent, -1), step.percent);
    EXPECT_EQ(volume_fill(shot()), step.percent * 80 / 100);
  }
  mouse(QEvent::MouseButtonRelease, QPoint(406, 5), Qt::NoButton);
  mouse(QEvent::MouseMove, QPoint(466, 42), Qt::NoButton);
  EXPECT_EQ(panel_->volume_percent(), 25) << "a move without the button held changes nothing";
  // A press away from the thumb does not take hold of it.
  mouse(QEvent::MouseButtonPress, QPoint(300, 42), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(460, 42), Qt::LeftButton);
  EXPECT_EQ(panel_->volume_percent(), 25);
}

TEST_F(media_player_test, one_album_is_fetched_and_reported_once_and_three_pieces_go_unreported) {
  create_panel();
  const std::string track = service_.base_url() + "/media.lib/hill/short_bell.mp3";
  panel_->play_track(track, "Short Bell", "短钟", album_7);
  panel_->play_track(track, "Short Bell", "短钟", album_7);
  const std::string three_pieces = "/web_software/get_album_picture.aspx?&vid=8&vsize=40";
  panel_->play_track(track, "Short Bell", "短钟", three_pieces);
  const auto asked = [&] { return service_.server().album_requests(); };
  ASSERT_TRUE(wait_until([&] { return asked().size() >= 3; }, 5000));
  wait_until([] { return false; }, 300);
  const std::vector<std::string> requests = asked();
  EXPECT_EQ(std::count(requests.begin(), requests.end(),
                       "//web_software/get_album_picture.aspx?&vid=7&vsize=48&vtype=1"),
            1);
  EXPECT_EQ(std::count(requests.begin(), requests.end(),
                       "//web_software/user_current_playing_album.aspx?v_album_id=7"),
            1);
  EXPECT_EQ(std::count(requests.begin(), requests.end(),
                       "//web_software/get_album_picture.aspx?&vid=8&vsize=48"),
            1);
  EXPECT_EQ(requests.size(), 3u);
  EXPECT_EQ(host_.album_param, "v_album_id=7");
  EXPECT_EQ(panel_->title_line(), "Short Bell 短钟");
  const std::string picture = folder_.path().toStdString() + "/config/album.jpg";
  EXPECT_TRUE(
      wait_until([&] { return QImage(QString::fromStdString(picture)).width() == 48; }, 5000));
  EXPECT_EQ(panel_->button(c_media_player::album_picture)->image_normal(), picture);
}

TEST_F(media_player_test, album_buttons_open_the_album_page_of_the_current_row) {
  create_panel();
  panel_->open_album_page(0, 0);
  EXPECT_TRUE(host_.opened.empty()) << "no playing list yet";
  fill_list({"hill/short_bell.mp3", "sea/morning_tide.mp3"});
  panel_->open_album_page(2, 1);
  EXPECT_TRUE(host_.opened.empty()) << "no selected row";
  lists_->list(0).restore_and_play();
  lists_->list(0).select_rows({1});
  panel_->button(c_media_player::album_picture)->click();
  panel_->button(c_media_player::album_rating)->click();
  panel_->open_album_page(2, 1);
  EXPECT_EQ(host_.opened,
            (std::vector<std::string>{"/web_client/content/album_detail.aspx?id=7&vcmd=3",
                                      "/web_client/content/album_detail.aspx?id=7&vcmd=2",
                                      "/web_client/content/album_detail.aspx?id=7&vcmd=1"}));
}

TEST_F(media_player_test, plays_a_row_pauses_and_resumes_and_moves_on_at_the_end) {
  create_panel();
  fill_list({"hill/short_bell.mp3", "hill/short_bell.mp3", "sea/morning_tide.mp3"});
  c_list_ctrl_ex& list = lists_->list(0);
  // Play with no current row starts the list.
  panel_->command(c_media_player::play);
  EXPECT_EQ(list.current_index(), 0);
  EXPECT_TRUE(panel_->playing());
  ASSERT_TRUE(wait_until([&] { return !panel_->loading(); }, 15000)) << "the track never started";
  EXPECT_TRUE(wait_until([&] { return !panel_->button(c_media_player::pause)->isHidden(); }, 500));
  EXPECT_TRUE(panel_->button(c_media_player::play)->isHidden());

  panel_->button(c_media_player::pause)->click();
  EXPECT_FALSE(panel_->playing());
  EXPECT_TRUE(wait_until([&] { return !panel_->button(c_media_player::play)->isHidden(); }, 500));
  // The sound server takes the pause a moment after the click; then the time rests.
  std::uint64_t paused_at = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        panel_->grab();
        const std::uint64_t before = panel_->position();
        wait_until([] { return false; }, 300);
        panel_->grab();
        paused_at = panel_->position();
        return paused_at == before;
      },
      3000));
  wait_until([] { return false; }, 600);
  panel_->grab();
  EXPECT_EQ(panel_->position(), paused_at) << "the time stands still while paused";
  panel_->button(c_media_player::play)->click();
  EXPECT_TRUE(panel_->playing());
  EXPECT_EQ(list.current_index(), 0) << "play resumes the row instead of starting over";

  // The bell lasts three seconds; the next row follows within a second of its end.
  EXPECT_TRUE(wait_until([&] { return list.current_index() == 1; }, 8000));
  host_.login_state_ = 0;
  ASSERT_TRUE(wait_until([&] { return panel_->engine().ended_text() == "1"; }, 8000));
  wait_until([] { return false; }, 1500);
  EXPECT_EQ(list.current_index(), 1) << "logged out, the end of a track does not move on";
  EXPECT_TRUE(boxes_.texts().empty());
}

double level(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  for (std::int16_t sample : samples) sum += double(sample) * sample;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST_F(media_player_test, dragging_the_volume_down_lowers_what_comes_out) {
  create_panel();
  fill_list({"sea/morning_tide.mp3"});
  panel_->command(c_media_player::play);
  ASSERT_TRUE(wait_until([&] { return !panel_->loading(); }, 15000));
  wait_until([] { return false; }, 2500);
  const auto record_a_while = [](const std::string& name) {
    sink_recording recording(name);
    wait_until([] { return false; }, 1500);
    return level(recording.finish());
  };
  const double at_81 = record_a_while("panel_volume_81");
  const QPoint thumb(386 + 81 * 80 / 100, 42);
  mouse(QEvent::MouseButtonPress, thumb, Qt::LeftButton);
  mouse(QEvent::MouseMove, thumb + QPoint(1, 0), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(386 + 16, 42), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(386 + 16, 42), Qt::NoButton);
  ASSERT_EQ(panel_->volume_percent(), 20);
  wait_until([] { return false; }, 300);
  const double at_20 = record_a_while("panel_volume_20");
  EXPECT_GT(at_81, 500) << "the tone was heard";
  EXPECT_LT(at_20, at_81 * 0.5) << at_20 << " against " << at_81;
  EXPECT_GT(at_20, 0) << "lower, not silent";
}

TEST_F(media_player_test, the_panel_shows_the_progress_and_the_time_of_the_engine) {
  create_panel();
  fill_list({"sea/morning_tide.mp3"});
  panel_->command(c_media_player::play);
  ASSERT_TRUE(wait_until([&] { return !panel_->loading(); }, 15000));
  wait_until([] { return false; }, 1500);
  panel_->command(c_media_player::pause);
  // The bar shows what the paint before fetched, so two paints settle it.
  panel_->grab();
  const QImage image = shot();
  ASSERT_GT(panel_->duration(), 0u);
  const int expected = c_media_player::progress_width(panel_->position(), panel_->duration());
  EXPECT_GT(expected, 0);
  int orange = 0;
  while (image.pixelColor(89 + orange, 30) == c_media_player::orange) ++orange;
  EXPECT_EQ(orange, expected);
  EXPECT_EQ(image.pixelColor(89 + expected, 30), c_media_player::grey);
  // The time: elapsed part in grey left of the separator, the total in dark grey after it.
  const auto has = [&](QRect area, const QColor& colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(has(QRect(219, 15, 24, 12), c_media_player::grey));
  EXPECT_TRUE(has(QRect(247, 15, 27, 12), c_media_player::dark_grey));
  EXPECT_TRUE(has(QRect(90, 15, 60, 12), c_media_player::grey)) << "the status word";
  QDir().mkpath(MORVANE_SCREENS_DIR);
  EXPECT_TRUE(image.save(QString(MORVANE_SCREENS_DIR) + "/player_panel.png"));
}

}  // namespace

namespace {

// A new panel and lists, as after the program was ended and started again.
class media_player_resume_test : public media_player_test {
 protected:
  void restart() {
    lists_.reset();
    panel_.reset();
    create_panel();
  }
  // Waits for the track to be heard and gives how far in it is, in seconds.
  double heard_at() {
    EXPECT_TRUE(wait_until([&] { return panel_->playing() && !panel_->loading(); }, 20000));
    EXPECT_TRUE(wait_until([&] { return panel_->engine().wave_out().played_time() > 0; }, 5000));
    return panel_->track_position() / 1e7;
  }
};

TEST_F(media_player_resume_test, a_restart_during_a_track_carries_on_where_it_stopped) {
  create_panel();
  fill_list({"sea/harbour_lights.mp3"});
  ASSERT_TRUE(wait_until([&] { return panel_->playing() && !panel_->loading(); }, 20000));
  ASSERT_TRUE(wait_until([&] { return panel_->track_position() > 40000000; }, 15000));
  restart();
  EXPECT_TRUE(c_config_store::read_string(config_entries::resume_track, {})
                  .ends_with("/media.lib/sea/harbour_lights.mp3"))
      << "written at exit";
  const int saved_ms = c_config_store::read_int(config_entries::resume_position_ms, 0);
  EXPECT_GE(saved_ms, 4000);

  fill_list({});
  const double resumed = heard_at();
  EXPECT_NEAR(resumed, saved_ms / 1000.0, 2.0);
  EXPECT_EQ(lists_->list(0).current_index(), 0);

  // Only the first track after a start carries on; the next one begins at its start.
  panel_->command(c_media_player::next);
  EXPECT_LT(heard_at(), 2.0);
}

TEST_F(media_player_resume_test, another_track_than_the_saved_one_starts_at_its_beginning) {
  c_config_store::write_string(config_entries::resume_track, "elsewhere/other.mp3");
  c_config_store::write_int(config_entries::resume_position_ms, 30000);
  create_panel();
  fill_list({"sea/harbour_lights.mp3"});
  EXPECT_LT(heard_at(), 2.0);
}

}  // namespace
