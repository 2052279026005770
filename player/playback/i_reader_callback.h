#pragma once

#include <cstddef>
#include <cstdint>

// The statuses a media reader reports, numbered as the player has always numbered them.
enum class reader_status {
  error = 0,
  opened = 1,
  end_of_file = 4,
  missing_codec = 10,
  started = 11,
};

// What the reader calls on its own thread: statuses, and each decoded sample with its
// presentation time (100-nanosecond units) in the output format it announced. A
// sample call may wait until the output has room; false tells the reader that the
// output cannot go on, and the track ends with an error.
class i_reader_callback {
 public:
  virtual ~i_reader_callback() = default;
  virtual void on_status(reader_status status) = 0;
  virtual bool on_sample(int output, std::uint64_t sample_time, std::uint64_t sample_duration,
                         const std::uint8_t* data, std::size_t length) = 0;
};
