#pragma once

// Threads: `open_stream`, `close` and `join` are called on the user-interface thread;
// the output queries and `start` on the reader's own thread, from inside its callback.

#include <cstdint>
#include <string>

#include "playback/i_byte_source.h"
#include "playback/i_reader_callback.h"
#include "playback/wave_format.h"

// The media reader as the engine drives it. Its one implementation (c_media_reader)
// lives in the decoder library, which is loaded while the track is being fetched.
class i_media_reader {
 public:
  virtual ~i_media_reader() = default;

  // Starts the reader's thread on the stream; it reports opened (or error, or a
  // missing codec) once it has read the header and decoded the first audio.
  virtual void open_stream(i_byte_source& stream, i_reader_callback& callback) = 0;
  virtual std::uint64_t duration() const = 0;
  virtual int output_count() const = 0;
  virtual bool output_is_audio(int output) const = 0;
  virtual wave_format output_format() const = 0;
  virtual void start() = 0;
  // Asks the reader to finish; a read blocked in the stream returns only when the
  // stream is closed, and a sample call only when the output lets it go, so `join`
  // comes after both.
  virtual void close() = 0;
  virtual void join() = 0;
};

// Where the reader writes its log lines.
using media_reader_log = void (*)(const std::string& text);

// The decoder library's one entry point (C linkage): a new reader.
using media_reader_factory = i_media_reader* (*)(media_reader_log log);
inline constexpr const char* media_reader_factory_name = "morvane_create_media_reader";
