#pragma once

// Threads: `open_stream`, `pause`, `resume`, `close` and `join` are called on the
// user-interface thread; everything else runs on the reader's own thread, which also
// calls the callback (and, from inside it, `start` and the output queries). The
// flags shared by both sides (started, paused, closing) are guarded by mutex_ with a
// condition variable; the FFmpeg objects belong to the reader's thread alone.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "playback/i_reader_callback.h"
#include "playback/wave_format.h"

class c_web_file_stream;
struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// Demuxes and decodes a track from a forward-only stream on a thread of its own and
// delivers its audio at the pace of playback, a little ahead of the clock.
class c_media_reader {
 public:
  // How far ahead of the playback clock samples are delivered, so the output never
  // runs dry while the reader waits for its next sample.
  static constexpr std::chrono::milliseconds lead{800};

  c_media_reader();
  ~c_media_reader();
  c_media_reader(const c_media_reader&) = delete;
  c_media_reader& operator=(const c_media_reader&) = delete;

  // Starts the reader's thread on the stream; it reports opened (or error, or a
  // missing codec) once it has read the header and decoded the first audio.
  void open_stream(c_web_file_stream& stream, i_reader_callback& callback);

  // Reader's thread, during or after the opened status.
  std::uint64_t duration() const { return duration_; }
  int output_count() const { return output_count_; }
  bool output_is_audio(int output) const;
  wave_format output_format() const { return format_; }
  void start();

  void pause();
  void resume();
  // Asks the reader to finish; a read blocked in the stream returns only when the
  // stream is closed, so `join` comes after closing the stream.
  void close();
  void join();

 private:
  using clock = std::chrono::steady_clock;

  void run(c_web_file_stream* stream, i_reader_callback* callback);
  bool open_input(c_web_file_stream& stream, i_reader_callback& callback);
  bool decode_first_frame();
  std::uint64_t header_duration(std::int32_t size) const;
  bool next_frame();
  bool deliver(const AVFrame& frame, i_reader_callback& callback);
  bool wait_until_due(std::uint64_t sample_time);
  bool wait_for_start();
  void release();
  bool closing() const;
  static int read_packet(void* self, std::uint8_t* buffer, int size);
  static std::int64_t seek_packet(void* self, std::int64_t offset, int whence);
  static int interrupted(void* self);

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool paused_ = false;
  bool closing_ = false;
  clock::time_point base_;  // when the sample at time 0 plays, shifted by pauses
  clock::time_point paused_at_;

  // Reader's thread only.
  c_web_file_stream* stream_ = nullptr;
  AVFormatContext* format_context_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  SwrContext* converter_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int audio_index_ = -1;
  std::vector<bool> audio_outputs_;
  std::vector<std::uint8_t> converted_;
  std::uint64_t frames_delivered_ = 0;
  wave_format format_;
  std::atomic<std::uint64_t> duration_{0};
  std::atomic<int> output_count_{0};
};
