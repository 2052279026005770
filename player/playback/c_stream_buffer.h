#pragma once

// Threads: `put` and `end` are called on the transfer thread, `take` on the reader's,
// `close` and `reset` on any; everything is guarded by one mutex, with one condition
// variable per direction.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// The bytes of one transfer on their way to the reader: a bounded ring that the
// transfer fills and the reader drains, each waiting for the other, so memory use does
// not depend on the track's length. It starts out ended (reads find nothing).
class c_stream_buffer {
 public:
  explicit c_stream_buffer(std::size_t capacity);

  // Empty, open and not ended again, for the next transfer; nobody may be waiting.
  void reset();
  // Copies count bytes in, waiting for room; returns how many went in, fewer than count
  // only when the buffer was closed meanwhile.
  std::size_t put(const char* data, std::size_t count);
  // No more bytes will come: take hands out what is left, then 0.
  void end();
  // Wakes every wait; from now on put takes nothing and take returns 0.
  void close();
  // Waits until some bytes have arrived or the buffer has ended or been closed; copies
  // what has arrived, up to count. 0 at the end and once closed.
  std::size_t take(void* buffer, std::size_t count);

 private:
  std::mutex mutex_;
  std::condition_variable data_ready_;
  std::condition_variable space_ready_;
  std::vector<char> ring_;
  std::size_t start_ = 0;
  std::size_t buffered_ = 0;
  bool ended_ = true;
  bool closed_ = false;
};
