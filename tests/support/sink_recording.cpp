#include "support/sink_recording.h"

#include <csignal>
#include <thread>

#include "support/pcm_analysis.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

sink_recording::sink_recording(const std::string& name)
    : file_(fs::path(MORVANE_TEST_OUTPUT_DIR) / (name + ".raw")),
      recorder_(command(file_), fs::path(MORVANE_TEST_OUTPUT_DIR) / (name + ".parec.txt")) {
  // parec creates the file once the stream runs; a recording starts with it.
  for (int i = 0; i < 500 && (!fs::exists(file_) || fs::file_size(file_) == 0); ++i) {
    std::this_thread::sleep_for(10ms);
  }
}

std::vector<std::int16_t> sink_recording::finish() {
  std::this_thread::sleep_for(300ms);
  recorder_.send(SIGINT);
  recorder_.wait(5000);
  return read_pcm_left_channel(file_);
}

std::vector<std::string> sink_recording::command(const fs::path& file) {
  fs::remove(file);
  return {"parec",        "-d",           "morvane_test.monitor", "--format=s16le",
          "--rate=44100", "--channels=2", "--latency-msec=20",    file.string()};
}
