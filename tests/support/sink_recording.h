#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/spawned_process.h"

// Records the test sound server's sink monitor (parec) while it lives, into
// <test output>/<name>.raw: what really came out of the player.
class sink_recording {
 public:
  explicit sink_recording(const std::string& name);
  // Stops the recorder and gives the left channel of what it recorded.
  std::vector<std::int16_t> finish();

 private:
  static std::vector<std::string> command(const std::filesystem::path& file);

  std::filesystem::path file_;
  spawned_process recorder_;
};
