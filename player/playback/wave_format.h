#pragma once

#include <cstddef>

// The format of the reader's audio output, which the wave output takes as it is:
// interleaved samples of one encoding.
enum class sample_encoding { s16, s32, f32 };

struct wave_format {
  sample_encoding encoding = sample_encoding::s16;
  int rate = 44100;
  int channels = 2;

  std::size_t bytes_per_sample() const { return encoding == sample_encoding::s16 ? 2 : 4; }
  std::size_t bytes_per_frame() const { return bytes_per_sample() * channels; }
};
