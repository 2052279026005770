// The private sound server that the audio tests play into: a track played through it
// comes out of its null sink's monitor, where a recording can measure it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/pcm_analysis.h"
#include "support/spawned_process.h"

namespace {

namespace fs = std::filesystem;
constexpr int rate = 44100;
const fs::path output_dir = MORVANE_TEST_OUTPUT_DIR;

TEST(sound_server, a_played_track_comes_out_of_the_sink_monitor) {
  ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr)
      << "PULSE_SERVER is not set: run the tests through ctest, which starts the sound server";
  auto recording = output_dir / "sound_server_recording.raw";
  fs::remove(recording);
  spawned_process recorder({"parec", "-d", "morvane_test.monitor", "--format=s16le", "--rate=44100",
                            "--channels=2", "--latency-msec=20", recording.string()},
                           output_dir / "parec.txt");
  for (int i = 0; i < 500 && (!fs::exists(recording) || fs::file_size(recording) == 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(fs::file_size(recording), 0u) << "parec recorded nothing: " << recorder.output();

  // The 3 s, 880 Hz catalogue track, decoded by ffmpeg and played by pacat.
  auto track = std::string(MORVANE_SERVICE_DATA_DIR) + "/media.lib/hill/short_bell.mp3";
  spawned_process player({"sh", "-c",
                          "ffmpeg -v error -i '" + track +
                              "' -f s16le -ac 2 -ar 44100 - | "
                              "pacat --format=s16le --rate=44100 --channels=2 -d morvane_test"},
                         output_dir / "player.txt");
  ASSERT_EQ(player.wait(20000), 0) << player.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  recorder.send(SIGINT);
  ASSERT_NE(recorder.wait(5000), -1);

  auto samples = read_pcm_left_channel(recording);
  auto sound = audible_extent(samples, 1000);
  ASSERT_GT(sound.end, sound.begin) << "the recording is silent";
  double seconds = static_cast<double>(sound.end - sound.begin) / rate;
  EXPECT_NEAR(seconds, 3.0, 0.15) << "the whole track came out, nothing more";

  std::vector<std::int16_t> heard(samples.begin() + static_cast<long>(sound.begin),
                                  samples.begin() + static_cast<long>(sound.end));
  double at_tone = tone_power(heard, rate, 880);
  EXPECT_GT(at_tone, 100 * tone_power(heard, rate, 440));
  EXPECT_GT(at_tone, 100 * tone_power(heard, rate, 1320));
}

}  // namespace
