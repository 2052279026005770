#include "support/pcm_analysis.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

std::vector<std::int16_t> read_pcm_left_channel(const std::filesystem::path& raw_stereo) {
  std::ifstream in(raw_stereo, std::ios::binary);
  std::vector<std::int16_t> left;
  std::int16_t frame[2];
  while (in.read(reinterpret_cast<char*>(frame), sizeof(frame))) left.push_back(frame[0]);
  return left;
}

double tone_power(const std::vector<std::int16_t>& samples, int rate, double frequency_hz) {
  if (samples.empty()) return 0;
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency_hz / rate);
  double previous = 0;
  double before_previous = 0;
  for (auto sample : samples) {
    double current = sample + coefficient * previous - before_previous;
    before_previous = previous;
    previous = current;
  }
  double power = previous * previous + before_previous * before_previous -
                 coefficient * previous * before_previous;
  return power / (static_cast<double>(samples.size()) * static_cast<double>(samples.size()));
}

sound_extent audible_extent(const std::vector<std::int16_t>& samples, int threshold) {
  sound_extent extent;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) > threshold) {
      if (extent.end == 0) extent.begin = i;
      extent.end = i + 1;
    }
  }
  return extent;
}
