#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Reading and measuring what a sound server recorded: 16-bit little-endian
// interleaved stereo PCM.

std::vector<std::int16_t> read_pcm_left_channel(const std::filesystem::path& raw_stereo);

// Power of one frequency in the samples (Goertzel), normalised by their count.
double tone_power(const std::vector<std::int16_t>& samples, int rate, double frequency_hz);

// Index of the first and one past the last sample louder than threshold; both 0
// when there is none.
struct sound_extent {
  std::size_t begin = 0;
  std::size_t end = 0;
};
sound_extent audible_extent(const std::vector<std::int16_t>& samples, int threshold);
