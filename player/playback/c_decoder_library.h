#pragma once

// Threads: any thread. The library is loaded once, on a thread of its own; the result
// is handed over through a shared future.

#include <future>
#include <memory>
#include <mutex>

#include "playback/i_media_reader.h"

// The decoder library (FFmpeg and the reader over it). Loading it and everything it
// links takes longer than the rest of a program's start, so it is loaded on a thread
// of its own while the program signs in and the service answers.
class c_decoder_library {
 public:
  static constexpr const char* file_name = "libmorvane_decoder.so";

  static c_decoder_library& instance();

  // Starts loading the library on the first call; later calls do nothing.
  void preload();
  // A new reader, once the library has loaded; nothing (and a log line) when it
  // could not be loaded.
  std::unique_ptr<i_media_reader> create_reader();

 private:
  c_decoder_library() = default;
  static media_reader_factory load();

  std::once_flag started_;
  std::shared_future<media_reader_factory> factory_;
};
