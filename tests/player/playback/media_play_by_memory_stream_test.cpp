// The engine end to end: the opening sequence through the real HTTP worker against the
// bundled service, decoding with FFmpeg and output through the private sound server,
// whose sink monitor is recorded to check what really came out.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/c_media_play_by_memory_stream.h"
#include "playback/c_playback_window_relay.h"
#include "playback/i_media_player_owner.h"
#include "playback/media_time_text.h"
#include "service/c_cookie_store.h"
#include "service/c_http_client.h"
#include "service/http_worker.h"
#include "support/pcm_analysis.h"
#include "support/qt_wait.h"
#include "support/running_service.h"
#include "support/sink_recording.h"
#include "support/spawned_process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
// Sample rate of both the reference and the recording; a 50 ms window is rate / 20 = 2205 samples.
constexpr int rate = 44100;
const fs::path output_dir = MORVANE_TEST_OUTPUT_DIR;
const fs::path media = fs::path(MORVANE_SERVICE_DATA_DIR) / "media.lib";

// The panel's part: its loading flag and the message boxes it was asked to show.
class recording_owner : public i_media_player_owner {
 public:
  // Tests set loading back to 1 before each play; wait_for_start waits for this call to clear it.
  void clear_loading() override { loading = 0; }
  // Counts track_over calls over the whole test, so a second track that ends makes it 2.
  void track_over() override { ++overs; }
  // May be called from the engine's threads, hence the mutex; boxes() hands back a copy taken
  // under it.
  void show_error_box(const std::string& text) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(text);
  }
  std::vector<std::string> boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  std::atomic<int> loading{1};
  std::atomic<int> overs{0};

 private:
  std::mutex mutex_;
  std::vector<std::string> boxes_;
};

// Decodes the track with ffmpeg into a raw 16-bit, two-channel, 44100 Hz file in the output folder
// and returns its left channel. A decoder that fails, or does not finish within 60 s, fails the
// test.
std::vector<std::int16_t> reference_pcm(const std::string& track) {
  auto file = output_dir / (fs::path(track).filename().string() + ".reference.raw");
  spawned_process decoder({"ffmpeg", "-v", "error", "-y", "-i", (media / track).string(), "-f",
                           "s16le", "-ac", "2", "-ar", "44100", file.string()},
                          output_dir / "reference.txt");
  EXPECT_EQ(decoder.wait(60000), 0) << decoder.output();
  return read_pcm_left_channel(file);
}

// Root mean square over [begin, end); an empty range gives 0 instead of dividing by zero.
double rms(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (auto i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
  return end > begin ? std::sqrt(sum / double(end - begin)) : 0;
}

// Levels of consecutive 50 ms windows.
std::vector<double> window_levels(const std::vector<std::int16_t>& samples) {
  // A tail shorter than one window is dropped; 3 s of sound gives 60 levels.
  constexpr std::size_t window = rate / 20;
  std::vector<double> levels;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    levels.push_back(rms(samples, at, at + window));
  }
  return levels;
}

// How far (in samples) the recording lies after the reference: the onsets give a
// rough answer, the best match of a stretch one second in gives the exact one.
long alignment(const std::vector<std::int16_t>& heard, std::size_t heard_onset,
               const std::vector<std::int16_t>& expected, std::size_t expected_onset) {
  // Searches ±3000 samples (about 68 ms) around the onset difference, matching 2000 samples taken
  // one second after the reference onset. An offset whose stretch would fall outside the recording
  // is skipped, and if none fits, the rough answer is returned. Example: heard onset 50000,
  // expected onset 1000: rough is 49000, the reference stretch starts at 45100, and heard
  // stretches starting at 91100 to 97100 are tried.
  constexpr long search = 3000;
  constexpr std::size_t stretch = 2000;
  std::size_t reference = expected_onset + rate;
  long rough = static_cast<long>(heard_onset) - static_cast<long>(expected_onset);
  long best_offset = rough;
  double best = 1e300;
  for (long offset = rough - search; offset <= rough + search; ++offset) {
    long start = static_cast<long>(reference) + offset;
    if (start < 0 || static_cast<std::size_t>(start) + stretch > heard.size()) continue;
    double diff = 0;
    for (std::size_t i = 0; i < stretch; ++i) {
      // Sum of absolute differences; the smallest sum marks the offset where recording and
      // reference line up.
      diff +=
          std::abs(double(heard[static_cast<std::size_t>(start) + i]) - expected[reference + i]);
    }
    if (diff < best) {
      best = diff;
      best_offset = offset;
    }
  }
  return best_offset;
}

// Each test gets the bundled service, the HTTP worker, a signed-in session and a fresh engine
// whose owner is owner_.
class engine_test : public testing::Test {
 protected:
  void SetUp() override {
    // The recordings and the output need the private sound server that ctest starts.
    ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr)
        << "PULSE_SERVER is not set: run the tests through ctest, which starts the sound server";
    service_.point_player_here();
    start_http_worker();
    sign_in("demo", "demo", "10001");
  }
  // Stops the engine so that nothing of one test plays on into the next.
  void TearDown() override { engine_->stop(); }

  // Signs in as the user and makes a fresh engine that sends the session's user id and
  // uuid (kept as the service sent it) with its requests.
  void sign_in(const std::string& name, const std::string& password, const std::string& id) {
    // The old engine is stopped before it is destroyed. The relay is rebuilt because it takes the
    // id and uuid when it is made, and the cookie store is cleared so only the new login's session
    // remains.
    if (engine_) engine_->stop();
    engine_.reset();
    c_cookie_store::instance().clear();
    c_http_client().http_post_form(service_.base_url() + "/web_client/login.aspx",
                                   "v_user_name=" + name + "&v_password=" + password);
    // The uuid is kept exactly as the service sent it, trailing white space included; one test
    // depends on that.
    uuid_ =
        c_http_client().http_get_text(service_.base_url() + "//web_software/get_user_uuid.aspx");
    relay_ = std::make_unique<c_playback_window_relay>(id, uuid_);
    // The engine takes stall_limit_ when it is made, so a test that changes the limit must call
    // sign_in afterwards.
    engine_ = std::make_unique<c_media_play_by_memory_stream>(*relay_, stall_limit_);
    // Relay and engine refer to each other: the engine is handed to the relay once it exists, and
    // init gives it the owner.
    relay_->set_engine(engine_.get());
    engine_->init(&owner_);
  }

  void play(const std::string& track) {
    engine_->play(service_.base_url() + "/media.lib/" + track);
  }
  bool wait_for_start(int timeout_ms = 15000) {
    return wait_until([this] { return owner_.loading == 0; }, timeout_ms);
  }
  bool wait_for_end(int timeout_ms) {
    // ended_text reads "1" once the track has ended and goes back to "0" on stop.
    return wait_until([this] { return engine_->ended_text() == "1"; }, timeout_ms);
  }
  void pump_for(int ms) {
    // The predicate never holds, so this waits out the whole time, events still being handled.
    wait_until([] { return false; }, ms);
  }
  // Times are in 100 ns units: a 20 s track reports a length of 200 000 000.
  std::uint64_t position() {
    std::string text;
    std::uint64_t at = 0, length = 0;
    engine_->get_time_info(text, at, length);
    return at;
  }
  std::uint64_t duration() {
    std::string text;
    std::uint64_t at = 0, length = 0;
    engine_->get_time_info(text, at, length);
    return length;
  }

  running_service service_;
  std::chrono::milliseconds stall_limit_ = c_web_file_stream::stall_limit;
  std::string uuid_;
  recording_owner owner_;
  std::unique_ptr<c_playback_window_relay> relay_;
  std::unique_ptr<c_media_play_by_memory_stream> engine_;
};

// For each codec: the track must start, end within 40 s, report a 20 s length and a position of
// about 20 s at the end, and come out sample for sample as ffmpeg decodes it.
TEST_F(engine_test, wma_and_mp3_tracks_come_out_of_the_sound_server_as_decoded) {
  for (std::string track : {"sea/morning_tide.wma", "sea/morning_tide.mp3"}) {
    SCOPED_TRACE(track);
    owner_.loading = 1;
    auto expected = reference_pcm(track);
    // The recording name is the stem followed by the extension without its dot, e.g.
    // morning_tidemp3.
    sink_recording recording(fs::path(track).stem().string() +
                             fs::path(track).extension().string().substr(1));
    play(track);
    ASSERT_TRUE(wait_for_start()) << "the track did not start";
    ASSERT_TRUE(wait_for_end(40000)) << "the track did not end";
    std::string text;
    std::uint64_t at = 0, length = 0;
    engine_->get_time_info(text, at, length);
    EXPECT_EQ(length / 10'000'000, 20u) << "duration from the header";
    // By the end the whole track has been heard, give or take the last few ms.
    EXPECT_NEAR(double(at) / 1e7, 20.0, 0.3);
    EXPECT_EQ(text, media_time_text(at, length));
    EXPECT_TRUE(text.ends_with(" / 00:20 ")) << text;
    engine_->stop();
    // Stop must reset ended_text from "1" to "0".
    EXPECT_EQ(engine_->ended_text(), "0") << "stop resets ended";
    auto heard = recording.finish();

    auto heard_sound = audible_extent(heard, 1000);
    auto expected_sound = audible_extent(expected, 1000);
    ASSERT_GT(heard_sound.end, heard_sound.begin) << "nothing came out";
    // Sample offset of the reference within the recording, used to line up every sample compared
    // below.
    auto offset = alignment(heard, heard_sound.begin, expected, expected_sound.begin);
    // Every sample of the decoded track but the first 20 ms (the sound server may
    // swallow a few ms as the stream starts), where it is in the recording.
    std::size_t first = expected_sound.begin + rate / 50;
    // The whole compared range, from first to the end of the reference, must lie inside the
    // recording.
    ASSERT_GE(static_cast<long>(first) + offset, 0);
    ASSERT_LE(static_cast<long>(expected.size()) + offset, static_cast<long>(heard.size()))
        << "the end of the track came out before the recording stopped";
    double error = 0;
    for (auto i = first; i < expected.size(); ++i) {
      double d =
          double(heard[static_cast<std::size_t>(static_cast<long>(i) + offset)]) - expected[i];
      error += d * d;
    }
    // RMS of the difference over the compared range; it must stay under 1% of the reference's own
    // RMS.
    error = std::sqrt(error / double(expected.size() - first));
    EXPECT_LT(error, 0.01 * rms(expected, first, expected.size()))
        << "the recording equals the decoder's PCM";
  }
}

// The sequence heard is 2 s full, 1.5 s at 50, 1.5 s at 25, 1 s muted, 1.5 s full, 1 s paused and
// 2 s full. The levels of the recording are then checked against it.
TEST_F(engine_test, volume_mute_and_pause_act_on_what_comes_out) {
  sink_recording recording("controls");
  play("sea/harbour_lights.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(2000);
  engine_->set_volume(50);
  // The value wave_out is expected to report for 50 percent; the same value appears again for 50
  // in a later test's table.
  EXPECT_EQ(engine_->wave_out().get_volume(), 0x7FFF7FFFu);
  pump_for(1500);
  engine_->set_volume(25);
  pump_for(1500);
  engine_->set_volume(100);
  engine_->mute(true);
  // Mute shows as a volume of 0 at the output.
  EXPECT_EQ(engine_->wave_out().get_volume(), 0u);
  pump_for(1000);
  engine_->mute(false);
  EXPECT_EQ(engine_->wave_out().get_volume(), 0xFFFFFFFFu) << "unmute restores";
  pump_for(1500);
  auto before_pause = position();
  engine_->pause();
  pump_for(1000);
  // During a 1 s pause the position may move by less than a second, only by what was already
  // queued ahead.
  EXPECT_LT(position() - before_pause, 10'000'000u) << "no samples beyond the lead while paused";
  engine_->resume();
  pump_for(2000);
  engine_->stop();
  auto levels = window_levels(recording.finish());

  // Levels are judged against the loudest window, so the checks do not depend on the track's own
  // loudness.
  double full = *std::max_element(levels.begin(), levels.end());
  ASSERT_GT(full, 1000) << "nothing came out";
  auto windows_near = [&](double ratio) {
    // A window counts when its ratio to full is within 0.04 of the target; 20 windows is 1 s of
    // the 1.5 s spent at each level.
    return std::count_if(levels.begin(), levels.end(),
                         [&](double level) { return std::abs(level / full - ratio) < 0.04; });
  };
  EXPECT_GE(windows_near(0.5), 20) << "volume 50 halves the amplitude for about 1.5 s";
  EXPECT_GE(windows_near(0.25), 20) << "volume 25 quarters it";
  // Silent stretches between sound: the 1 s mute and the 1 s pause.
  auto first = std::find_if(levels.begin(), levels.end(), [&](double l) { return l > full / 10; });
  auto last = std::find_if(levels.rbegin(), levels.rend(), [&](double l) { return l > full / 10; });
  std::vector<int> gaps;
  int run = 0;
  for (auto it = first; it != last.base(); ++it) {
    // A run of windows below a hundredth of full is counted as one gap when a louder window ends
    // it.
    if (*it < full / 100) {
      ++run;
    } else if (run > 0) {
      gaps.push_back(run);
      run = 0;
    }
  }
  ASSERT_EQ(gaps.size(), 2u) << "one gap for the mute, one for the pause";
  // Each gap must last 1 s, give or take 0.25 s (15 to 25 windows).
  for (int gap : gaps) EXPECT_NEAR(gap * 0.05, 1.0, 0.25);
  // last.base() is one past the last loud window: at least 25 of the final 30 windows, 1.5 s, must
  // be at full level.
  EXPECT_GE(std::count_if(last.base() - 30, last.base(),
                          [&](double level) { return std::abs(level / full - 1) < 0.04; }),
            25)
      << "full sound after the resume";
}

// A 3 s track paused for 1 s after 1.2 s of sound: all 3 s must come out, with a 1 s silence among
// them.
TEST_F(engine_test, a_pause_leaves_a_silence_of_its_length_and_loses_nothing) {
  sink_recording recording("pause");
  play("hill/short_bell.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(1200);
  engine_->pause();
  pump_for(1000);
  engine_->resume();
  ASSERT_TRUE(wait_for_end(15000));
  engine_->stop();
  auto levels = window_levels(recording.finish());
  double full = *std::max_element(levels.begin(), levels.end());
  ASSERT_GT(full, 1000) << "nothing came out";
  // Windows above half of full count as sound, those below a hundredth of full as silence, counted
  // between the first and the last loud window.
  auto loud = [&](double level) { return level > full / 2; };
  auto first = std::find_if(levels.begin(), levels.end(), loud);
  auto last = std::find_if(levels.rbegin(), levels.rend(), loud).base();
  auto sounding = std::count_if(first, last, loud);
  auto silent = std::count_if(first, last, [&](double level) { return level < full / 100; });
  EXPECT_NEAR(sounding * 0.05, 3.0, 0.15) << "the whole 3 s track came out";
  EXPECT_NEAR(silent * 0.05, 1.0, 0.2) << "and a silence as long as the pause";
}

// Sound starts once a little is queued, not when the output's whole buffer is: the head
// of a track whose connection then stalls is heard during the stall.
TEST_F(engine_test, the_head_of_a_track_is_heard_while_the_rest_is_held_up) {
  service_.switches().stall_seconds = 6;
  // The connection holds for 6 s after this many bytes. After 3 s the engine is stopped, so the
  // recording holds only what came before the stall.
  service_.switches().stall_at = 20000;  // about a second of sound
  sink_recording recording("head_before_stall");
  play("sea/morning_tide.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(3000);
  engine_->stop();
  service_.switches().stall_seconds = 0;
  const auto levels = window_levels(recording.finish());
  // Threshold 300 counts any audible window; 0.5 to 2 s of sound means the head played but nothing
  // past it.
  const double sounding =
      double(std::count_if(levels.begin(), levels.end(), [](double l) { return l > 300; })) * 0.05;
  EXPECT_GT(sounding, 0.5) << "the head came out while the rest was held up";
  EXPECT_LT(sounding, 2.0) << "and no more than had arrived";
}

TEST_F(engine_test, volume_values_carry_to_the_next_track_and_stop_while_paused_drops_all) {
  // A level set, and pause and resume pressed, with no track must not open the output.
  engine_->set_volume(81);
  engine_->pause();
  engine_->resume();
  EXPECT_FALSE(engine_->wave_out().is_open());
  play("hill/mountain_echo.wma");
  ASSERT_TRUE(wait_for_start());
  // The level set before the track is applied when its output opens.
  EXPECT_EQ(engine_->wave_out().get_volume(), 0xCF5BCF5Bu)
      << "a level set before the track applies as its output opens";
  struct {
    int percent;
    std::uint32_t volume;
  } rows[] = {{100, 0xFFFFFFFFu}, {81, 0xCF5BCF5Bu}, {50, 0x7FFF7FFFu}, {0, 0u}};
  // Each percent must show at once as the listed output volume; the last row leaves the level at
  // 0.
  for (auto [percent, volume] : rows) {
    engine_->set_volume(percent);
    EXPECT_EQ(engine_->wave_out().get_volume(), volume) << percent;
  }
  pump_for(1000);
  engine_->pause();
  // Pause keeps what was decoded ahead in the output; stop drops it and closes the output.
  EXPECT_GT(engine_->wave_out().queued_bytes(), 0u) << "what was decoded ahead is queued";
  engine_->stop();
  EXPECT_EQ(engine_->wave_out().queued_bytes(), 0u);
  EXPECT_FALSE(engine_->wave_out().is_open());

  owner_.loading = 1;
  play("hill/short_bell.mp3");
  ASSERT_TRUE(wait_for_start());
  // The next track opens at the 0 left by the last row.
  EXPECT_EQ(engine_->wave_out().get_volume(), 0u) << "the next track keeps the level";
}

TEST_F(engine_test, a_mute_pressed_while_the_track_loads_holds_and_unmute_restores_the_level) {
  sink_recording recording("mute_while_loading");
  engine_->set_volume(50);
  play("hill/short_bell.mp3");
  // Mute is pressed before the track starts; the output must open muted and get the 50 back on
  // unmute.
  engine_->mute(true);
  ASSERT_TRUE(wait_for_start());
  EXPECT_EQ(engine_->wave_out().get_volume(), 0u);
  pump_for(1000);
  engine_->mute(false);
  EXPECT_EQ(engine_->wave_out().get_volume(), 0x7FFF7FFFu);
  ASSERT_TRUE(wait_for_end(15000));
  engine_->stop();
  auto levels = window_levels(recording.finish());
  auto loud = std::count_if(levels.begin(), levels.end(), [](double level) { return level > 300; });
  // About 1 s of the 3 s track was muted.
  EXPECT_NEAR(loud * 0.05, 2.0, 0.3);
}

TEST_F(engine_test, a_stop_before_the_play_notice_returns_keeps_the_track_stopped) {
  play("hill/short_bell.mp3");
  // Stop comes at once after play, before the engine's opening requests can have been answered.
  engine_->stop();
  // Time enough for the worker to answer the notice and, were it taken, open the stream.
  pump_for(3000);
  // A track that started anyway would have cleared loading or opened the output.
  EXPECT_EQ(owner_.loading, 1) << "the stopped track started";
  EXPECT_FALSE(engine_->wave_out().is_open());

  play("hill/short_bell.mp3");
  // The stop must not block the play that follows it.
  EXPECT_TRUE(wait_for_start()) << "the next play was refused";
}

TEST_F(engine_test, a_cut_connection_ends_the_track_and_a_stall_does_not) {
  // The service drops the connection after this many bytes; the track must then end within 20 s.
  // -1 turns the cut off for the rest of the test.
  service_.switches().cut_after = 200000;
  play("sea/morning_tide.wma");
  ASSERT_TRUE(wait_for_start());
  EXPECT_TRUE(wait_for_end(20000)) << "a cut connection ends the track";
  engine_->stop();
  service_.switches().cut_after = -1;

  // A 5 s stall at byte 100000 must neither end the track during 8 s nor keep it from going on
  // once data comes again.
  service_.switches().stall_seconds = 5;
  service_.switches().stall_at = 100000;
  owner_.loading = 1;
  play("sea/morning_tide.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(8000);
  EXPECT_EQ(engine_->ended_text(), "0") << "a 5 s stall does not end the track";
  auto during = position();
  pump_for(2000);
  EXPECT_GT(position(), during) << "playback goes on once data comes again";
}

TEST_F(engine_test, odd_files_never_crash_and_stop_returns_from_a_blocked_read) {
  // A file without audio must stay loading, not end and not open the output.
  play("odd/silent_film.wma");
  pump_for(3000);
  EXPECT_EQ(owner_.loading, 1) << "a file without audio stays loading";
  EXPECT_EQ(engine_->ended_text(), "0");
  EXPECT_FALSE(engine_->wave_out().is_open());
  engine_->stop();

  owner_.loading = 1;
  // Ends as a normal track, so unplayable must stay false.
  play("odd/broken_record.wma");
  // Its head decodes, so it starts; the noise after it ends it like a reader error.
  EXPECT_TRUE(wait_for_start());
  EXPECT_TRUE(wait_for_end(15000)) << "a corrupt track ends";
  EXPECT_FALSE(engine_->unplayable());
  engine_->stop();

  // A 120 s stall at byte 50000: stop must return in under 5 s even though the reader is waiting
  // on the connection.
  service_.switches().stall_seconds = 120;
  service_.switches().stall_at = 50000;
  play("sea/morning_tide.wma");
  pump_for(3000);
  auto before = std::chrono::steady_clock::now();
  engine_->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s) << "stop does not wait for the stall";
  EXPECT_EQ(engine_->ended_text(), "0");
}

TEST_F(engine_test, no_sound_server_shows_the_device_box_logs_why_and_stays_loading) {
  std::string server = std::getenv("PULSE_SERVER");
  // Points the engine at a socket that does not exist and captures stderr to read the log. The
  // variable is restored before any assertion can end the test.
  setenv("PULSE_SERVER", "unix:/nonexistent/morvane/native", 1);
  testing::internal::CaptureStderr();
  play("hill/short_bell.mp3");
  bool boxed = wait_until([this] { return !owner_.boxes().empty(); }, 15000);
  const std::string log = testing::internal::GetCapturedStderr();
  setenv("PULSE_SERVER", server.c_str(), 1);
  ASSERT_TRUE(boxed);
  // The exact text of the box, trailing blank included.
  EXPECT_EQ(owner_.boxes().front(), "no device driver present ");
  EXPECT_EQ(owner_.loading, 1);
  EXPECT_EQ(engine_->ended_text(), "0");
  // The sound server's own reason follows the prefix.
  const std::string prefix = "libpulse: cannot open the wave output: ";
  const auto at = log.find(prefix);
  ASSERT_NE(at, std::string::npos) << log;
  // The character after the prefix must not be a line end, so some reason follows it.
  EXPECT_NE(log[at + prefix.size()], '\n') << log;
}

// A sound server of one test's own, so that it can be restarted without disturbing the
// tests that share the suite's.
class own_sound_server {
 public:
  // Starts its own server with the script, in a folder of its own, and points PULSE_SERVER at that
  // server's socket. The destructor points the variable back and stops the server.
  own_sound_server() : dir_(output_dir / "own_sound_server"), before_(std::getenv("PULSE_SERVER")) {
    start();
    setenv("PULSE_SERVER", ("unix:" + (dir_ / "native").string()).c_str(), 1);
  }
  ~own_sound_server() {
    setenv("PULSE_SERVER", before_.c_str(), 1);
    run("stop");
  }
  bool start() { return run("start") == 0; }
  bool stop() { return run("stop") == 0; }

 private:
  int run(const char* action) {
    spawned_process script({MORVANE_SOUND_SERVER_SCRIPT, action, dir_.string()},
                           output_dir / "own_sound_server.txt");
    // Exit status of the script, waited for at most 30 s.
    return script.wait(30000);
  }
  fs::path dir_;
  std::string before_;
};

// The connection to the sound server outlives a track, for the next one; a server that
// went away in between is connected to afresh.
TEST_F(engine_test, the_next_track_plays_on_a_sound_server_that_was_restarted) {
  // Two tracks on the same server, then a stop and a start of the server, then a third track that
  // must start with no box.
  own_sound_server server;
  play("hill/short_bell.mp3");
  ASSERT_TRUE(wait_for_start()) << "the first track did not start";
  engine_->stop();
  owner_.loading = 1;
  play("hill/short_bell.mp3");
  ASSERT_TRUE(wait_for_start()) << "the same server, the next track";
  engine_->stop();

  ASSERT_TRUE(server.stop());
  ASSERT_TRUE(server.start());
  owner_.loading = 1;
  play("hill/short_bell.mp3");
  EXPECT_TRUE(wait_for_start()) << "the track after the restart did not start";
  // The message reads front() only when the check fails, and then boxes is not empty.
  EXPECT_TRUE(owner_.boxes().empty()) << owner_.boxes().front();
  engine_->stop();
}

// The sound server of the tests, stopped (SIGSTOP) while it lives: it still accepts
// connections but answers nothing.
class frozen_sound_server {
 public:
  frozen_sound_server() {
    // Takes the path after the scheme in PULSE_SERVER, goes to its parent folder and reads the
    // server's pid from pulse/pid there.
    std::string socket = std::getenv("PULSE_SERVER");
    auto dir = fs::path(socket.substr(socket.find(':') + 1)).parent_path();
    std::ifstream in(dir / "pulse" / "pid");
    in >> pid_;
    // When no pid was read, pid_ stays 0: nothing is stopped or resumed, and frozen() is false.
    if (pid_ > 0) kill(pid_, SIGSTOP);
  }
  ~frozen_sound_server() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }
  bool frozen() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
};

template <typename Call>
std::chrono::milliseconds time_of(Call call) {
  // Wall time of one call, in whole milliseconds.
  auto before = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               before);
}

// Each of these 4 s tracks changes its channels or rate part way; both halves must be heard, 4 s
// ±0.2 of windows above 1000.
TEST_F(engine_test, a_change_of_channels_or_rate_part_way_is_converted_and_heard_to_the_end) {
  for (std::string track :
       {"odd/stereo_then_mono.mp3", "odd/mono_then_stereo.mp3", "odd/rate_change.mp3"}) {
    SCOPED_TRACE(track);
    owner_.loading = 1;
    sink_recording recording(fs::path(track).stem().string());
    play(track);
    ASSERT_TRUE(wait_for_start());
    ASSERT_TRUE(wait_for_end(20000)) << "the track ends";
    engine_->stop();
    auto levels = window_levels(recording.finish());
    auto loud =
        std::count_if(levels.begin(), levels.end(), [](double level) { return level > 1000; });
    EXPECT_NEAR(loud * 0.05, 4.0, 0.2) << "both halves of the 4 s track are heard";
  }
}

TEST_F(engine_test, a_file_name_with_a_blank_and_a_uuid_with_trailing_white_space_play) {
  sign_in("sea", "sea2026", "10003");
  // The uuid this user gets has 32 characters before a blank, a carriage return and a line feed;
  // the engine must still play with it.
  ASSERT_EQ(uuid_.substr(32), " \r\n");
  sink_recording recording("spaced");
  // The file name holds a blank; the test needs the stream to be requested and the whole 3 s bell
  // to be heard, within 50 ms.
  play("odd/short bell.mp3");
  ASSERT_TRUE(wait_for_start()) << "the stream was never requested";
  ASSERT_TRUE(wait_for_end(15000));
  engine_->stop();
  auto heard = recording.finish();
  auto extent = audible_extent(heard, 1000);
  EXPECT_NEAR(double(extent.end - extent.begin) / rate, 3.0, 0.05);
}

// The heard sound must be as long as ffmpeg's decode, within 20 ms, for tracks down to 50 ms long.
TEST_F(engine_test, short_tracks_and_the_end_of_a_track_are_heard_whole) {
  for (std::string track : {"tiny/blip_50ms.mp3", "tiny/blip_150ms.mp3", "tiny/blip_350ms.mp3",
                            "hill/short_bell.mp3"}) {
    SCOPED_TRACE(track);
    owner_.loading = 1;
    auto expected = reference_pcm(track);
    sink_recording recording(fs::path(track).stem().string());
    play(track);
    ASSERT_TRUE(wait_for_start());
    ASSERT_TRUE(wait_for_end(15000));
    engine_->stop();
    auto heard = recording.finish();
    auto heard_sound = audible_extent(heard, 1000);
    auto expected_sound = audible_extent(expected, 1000);
    ASSERT_GT(heard_sound.end, heard_sound.begin) << "nothing came out";
    // The last 200 ms included: the heard sound is as long as the decoded one.
    EXPECT_NEAR(double(heard_sound.end - heard_sound.begin) / rate,
                double(expected_sound.end - expected_sound.begin) / rate, 0.02);
  }
}

TEST_F(engine_test, the_time_is_what_has_been_heard_and_stands_still_while_paused) {
  sink_recording recording("heard_time");
  play("sea/harbour_lights.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(3000);
  engine_->pause();
  const auto paused_at = position();
  pump_for(1000);
  // While paused for 1 s, the time may move by at most 0.02 s (200 000 units).
  EXPECT_NEAR(double(position()), double(paused_at), 200'000.0) << "pause holds the time";
  engine_->stop();
  auto heard = recording.finish();
  auto extent = audible_extent(heard, 1000);
  ASSERT_GT(extent.end, extent.begin);
  // The position at the pause must match the sound recorded up to then within 0.15 s: the time is
  // what was heard, not what was decoded.
  EXPECT_NEAR(double(extent.end - extent.begin) / rate, double(paused_at) / 1e7, 0.15)
      << "the time shown when paused is the sound that came out";
}

TEST_F(engine_test,
       a_frozen_sound_server_never_holds_the_controls_and_a_killed_stream_ends_the_track) {
  play("sea/harbour_lights.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(500);
  {
    // With the server stopped by SIGSTOP, no control may wait on it: 500 ms each, and 2 s for
    // stop.
    frozen_sound_server frozen;
    ASSERT_TRUE(frozen.frozen());
    EXPECT_LT(time_of([this] { engine_->pause(); }), 500ms);
    EXPECT_LT(time_of([this] { engine_->set_volume(40); }), 500ms);
    EXPECT_LT(time_of([this] { engine_->mute(true); }), 500ms);
    EXPECT_LT(time_of([this] { engine_->resume(); }), 500ms);
    EXPECT_LT(time_of([this] { engine_->stop(); }), 2000ms);

    owner_.loading = 1;
    play("hill/short_bell.mp3");
    // A play on the frozen server must show a box within the output's open limit plus 10 s, and
    // stop must still be quick.
    EXPECT_TRUE(wait_until([this] { return !owner_.boxes().empty(); },
                           int(c_wave_out::open_limit.count()) + 10000))
        << "an output that cannot open in time is reported";
    EXPECT_LT(time_of([this] { engine_->stop(); }), 2000ms);
  }
  // Exactly one box: the frozen play's device box, and nothing from the controls.
  ASSERT_EQ(owner_.boxes().size(), 1u);
  EXPECT_EQ(owner_.boxes().front(), "no device driver present ");

  owner_.loading = 1;
  // The mute pressed while the server was frozen is lifted, so the next track is heard.
  engine_->mute(false);
  play("sea/harbour_lights.mp3");
  ASSERT_TRUE(wait_for_start());
  pump_for(500);
  // Taking the sink away kills the stream playing on it; the sink is then put back.
  spawned_process killer({"sh", "-c",
                          "pactl unload-module module-null-sink && pactl load-module "
                          "module-null-sink sink_name=morvane_test rate=44100 channels=2 && "
                          "pactl set-default-sink morvane_test"},
                         output_dir / "kill_sink.txt");
  // pactl unloads the null sink, which kills the stream, then loads it again and makes it the
  // default.
  EXPECT_EQ(killer.wait(10000), 0) << killer.output();
  // A stream the server dropped must end the track within 5 s.
  EXPECT_TRUE(wait_for_end(5000)) << "a stream the server dropped ends the track";
  // The whole 60 s track would be 21 MB. The output holds 2 s (0.7 MB); the queued
  // count also keeps what played since the time was last asked for, which is never here.
  EXPECT_FALSE(engine_->wave_out().is_open() && engine_->wave_out().queued_bytes() > 2'000'000)
      << "nothing piles up";
}

// A play after a track ended on its own must start the next track without a stop in between.
TEST_F(engine_test, play_after_a_track_ended_on_its_own_starts_the_next_without_a_stop) {
  play("tiny/blip_350ms.mp3");
  ASSERT_TRUE(wait_for_start());
  ASSERT_TRUE(wait_for_end(15000));
  owner_.loading = 1;
  play("hill/short_bell.mp3");
  EXPECT_TRUE(wait_for_start()) << "the next track was ignored";
  engine_->stop();
}

TEST_F(engine_test, a_length_is_estimated_only_from_a_size_the_service_gave) {
  // The joined track carries no length of its own.
  play("odd/stereo_then_mono.mp3");
  ASSERT_TRUE(wait_for_start());
  // This file has no length of its own; its 4 s comes from the size the service announced.
  EXPECT_NEAR(double(duration()) / 1e7, 4.0, 0.2) << "estimated from the announced size";
  engine_->stop();

  // With no size from the service, the length stays 0; the switch is turned back off afterwards.
  service_.switches().no_size = true;
  owner_.loading = 1;
  play("odd/stereo_then_mono.mp3");
  ASSERT_TRUE(wait_for_start());
  EXPECT_EQ(duration(), 0u) << "no size, no length";
  engine_->stop();
  service_.switches().no_size = false;
}

TEST_F(engine_test, the_command_line_player_says_when_a_file_is_not_a_track) {
  // Runs morvane-play quietly on each file: exit 0 for the playable blip, and exit 1 with the
  // message for the rest.
  const std::string program = fs::path(MORVANE_APP_DIR) / "morvane-play";
  for (std::string track : {"odd/empty.mp3", "odd/notes.mp3", "odd/header_only.mp3",
                            "odd/silent_film.wma", "tiny/blip_150ms.mp3"}) {
    SCOPED_TRACE(track);
    const bool playable = track.starts_with("tiny/");
    spawned_process player({program, "--quiet", service_.base_url() + "/media.lib/" + track},
                           output_dir / "morvane_play.txt");
    const int code = player.wait(30000);
    if (playable) {
      EXPECT_EQ(code, 0) << player.output();
    } else {
      EXPECT_EQ(code, 1) << player.output();
      EXPECT_NE(player.output().find("morvane-play: not a playable track"), std::string::npos)
          << player.output();
    }
  }
}

// Runs of at least a second of silence between the first and the last sound.
std::vector<std::size_t> silent_runs(const std::vector<double>& levels, double threshold) {
  // Windows at or below the threshold count as silence. Only runs of 20 windows or more, a second,
  // that end at a loud window are kept, between the first loud window and one past the last.
  auto loud = [&](double level) { return level > threshold; };
  auto first = std::find_if(levels.begin(), levels.end(), loud);
  auto last = std::find_if(levels.rbegin(), levels.rend(), loud).base();
  std::vector<std::size_t> runs;
  std::size_t run = 0;
  for (auto it = first; it < last; ++it) {
    if (!loud(*it)) {
      ++run;
      continue;
    }
    if (run >= 20) runs.push_back(run);
    run = 0;
  }
  return runs;
}

// The product's 15 s limit against a 20 s stall of the connection: the reopened
// connection is served, so the track goes on without waiting out the stall.
TEST_F(engine_test, a_twenty_second_stall_mid_track_is_reopened_and_the_track_plays_on) {
  const auto expected = window_levels(reference_pcm("sea/morning_tide.mp3"));
  // Stall 20 s at byte 170000. Once the track has started, the stall is turned off so that the
  // reopened connection is served at once.
  service_.switches().stall_seconds = 20;
  service_.switches().stall_at = 170000;  // about half way
  sink_recording recording("stall_recovered");
  play("sea/morning_tide.mp3");
  ASSERT_TRUE(wait_for_start());
  // The connection that is playing has taken its 20 s stall; the next is served at once.
  service_.switches().stall_seconds = 0;
  ASSERT_TRUE(wait_for_end(60000)) << "the track did not end";
  // One end, one reopen, and two requests: the first with no range, the reopen from byte 170000.
  EXPECT_EQ(owner_.overs, 1);
  EXPECT_EQ(engine_->stream().reopens(), 1);
  EXPECT_EQ(service_.server().stream_ranges(), (std::vector<std::string>{"", "bytes=170000-"}));
  engine_->stop();
  const auto heard = window_levels(recording.finish());

  const double full = *std::max_element(expected.begin(), expected.end());
  auto sounding = [&](const std::vector<double>& levels) {
    return std::count_if(levels.begin(), levels.end(), [&](double l) { return l > full / 10; });
  };
  // Sound above a tenth of the reference's peak must match the reference within 0.3 s: nothing
  // lost, nothing repeated.
  EXPECT_NEAR(double(sounding(heard)) * 0.05, double(sounding(expected)) * 0.05, 0.3)
      << "the whole track came out, none of it twice";
  const auto gaps = silent_runs(heard, full / 100);
  // Exactly one silence of a second or more, longer than 5 s: the stall before the reopen.
  ASSERT_EQ(gaps.size(), 1u) << "one silence: the stall, then the audio continues";
  EXPECT_GT(double(gaps.front()) * 0.05, 5.0) << "the stall did show in the recording";
}

TEST_F(engine_test, a_stream_that_never_comes_back_ends_the_track_after_three_reopens) {
  // A 1 s stall limit, and a new engine made by signing in again, so giving up is reached quickly.
  stall_limit_ = 1s;
  sign_in("demo", "demo", "10001");
  // Every connection, the reopened ones too, stalls at byte 100000 for two minutes.
  service_.switches().stall_seconds = 120;
  service_.switches().stall_at = 100000;
  sink_recording recording("stall_given_up");
  play("sea/morning_tide.mp3");
  ASSERT_TRUE(wait_for_start());
  ASSERT_TRUE(wait_for_end(30000)) << "the track was not given up";
  EXPECT_EQ(owner_.overs, 1) << "the track ended the normal way";
  EXPECT_FALSE(engine_->unplayable());
  // After reopen_limit reopens, all from byte 100000, the track ends through track_over and is not
  // marked unplayable.
  EXPECT_EQ(engine_->stream().reopens(), c_web_file_stream::reopen_limit);
  const std::vector<std::string> ranges{"", "bytes=100000-", "bytes=100000-", "bytes=100000-"};
  EXPECT_EQ(service_.server().stream_ranges(), ranges);

  // What the panel does when a track is over: the next one.
  service_.switches().stall_seconds = 0;
  owner_.loading = 1;
  play("hill/short_bell.mp3");
  ASSERT_TRUE(wait_for_start()) << "the next track did not start";
  // The reopen count starts again at 0 for the next track, which must end too, making overs 2.
  EXPECT_EQ(engine_->stream().reopens(), 0);
  // The ended indicator still shows the last track's end; the notification is new.
  ASSERT_TRUE(wait_until([this] { return owner_.overs == 2; }, 15000)) << "the bell did not end";
  engine_->stop();
  const auto levels = window_levels(recording.finish());
  const double sounding =
      double(std::count_if(levels.begin(), levels.end(), [](double l) { return l > 300; })) * 0.05;
  // The 3 s bell and the head of the 20 s track (its first 100000 bytes, about 5.5 s).
  EXPECT_GT(sounding, 3.0 + 4.0) << "the head of the given-up track and the next track";
  EXPECT_LT(sounding, 3.0 + 8.0) << "not the rest of the given-up track";
}

}  // namespace
