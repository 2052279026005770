#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of a track as the reader takes them: forward only, with the size the
// service announced. Implemented by c_web_file_stream.
//
// Threads: called on the reader's thread.
class i_byte_source {
 public:
  virtual ~i_byte_source() = default;
  // Waits for some bytes; returns how many were copied, up to count, 0 at the end.
  virtual std::size_t read(void* buffer, std::size_t count) = 0;
  virtual std::int32_t size() const = 0;
  // Whether the size came from the service rather than from the 1024 fallback.
  virtual bool size_announced() const = 0;
};
