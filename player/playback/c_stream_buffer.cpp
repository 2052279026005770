// Threads: see the header.
#include "playback/c_stream_buffer.h"

#include <algorithm>
#include <cstring>

c_stream_buffer::c_stream_buffer(std::size_t capacity)
    : ring_(std::max<std::size_t>(capacity, 1)) {}

void c_stream_buffer::reset() {
  std::lock_guard lock(mutex_);
  start_ = 0;
  buffered_ = 0;
  ended_ = false;
  closed_ = false;
}

std::size_t c_stream_buffer::put(const char* data, std::size_t count) {
  std::size_t taken = 0;
  std::unique_lock lock(mutex_);
  while (taken < count) {
    space_ready_.wait(lock, [this] { return closed_ || buffered_ < ring_.size(); });
    if (closed_) return taken;
    const std::size_t end = (start_ + buffered_) % ring_.size();
    const std::size_t room = std::min(ring_.size() - buffered_, ring_.size() - end);
    const std::size_t piece = std::min(room, count - taken);
    std::memcpy(ring_.data() + end, data + taken, piece);
    buffered_ += piece;
    taken += piece;
    data_ready_.notify_all();
  }
  return taken;
}

void c_stream_buffer::end() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  data_ready_.notify_all();
}

void c_stream_buffer::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    buffered_ = 0;
  }
  data_ready_.notify_all();
  space_ready_.notify_all();
}

std::size_t c_stream_buffer::take(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  std::unique_lock lock(mutex_);
  data_ready_.wait(lock, [this] { return buffered_ > 0 || ended_ || closed_; });
  if (closed_) return 0;
  // What has arrived, in at most two pieces where the ring wraps round.
  while (done < count && buffered_ > 0) {
    const std::size_t piece = std::min({buffered_, count - done, ring_.size() - start_});
    std::memcpy(out + done, ring_.data() + start_, piece);
    start_ = (start_ + piece) % ring_.size();
    buffered_ -= piece;
    done += piece;
  }
  if (done > 0) space_ready_.notify_all();
  return done;
}
