#pragma once

// Threads: `open_stream`, `close` and `join` are called on the user-interface thread;
// everything else runs on the reader's own thread, which also calls the callback
// (and, from inside it, `start` and the output queries). The flags shared by both
// sides (started, closing) are guarded by mutex_ with a condition variable; the
// FFmpeg objects belong to the reader's thread alone.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "playback/i_media_reader.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

// Demuxes and decodes a track from a forward-only stream on a thread of its own and
// hands its audio to the callback as fast as the callback takes it: the output's
// waits for room are what pace the reader, so it decodes in bursts and sleeps in
// between. Every frame reaches the callback in the output format taken from the
// first frame; frames whose channels or rate change part-way are converted to it.
class c_media_reader : public i_media_reader {
 public:
  explicit c_media_reader(media_reader_log log);
  ~c_media_reader() override;
  c_media_reader(const c_media_reader&) = delete;
  c_media_reader& operator=(const c_media_reader&) = delete;

  void open_stream(i_byte_source& stream, i_reader_callback& callback) override;
  // Reader's thread, during or after the opened status.
  std::uint64_t duration() const override { return duration_; }
  int output_count() const override { return output_count_; }
  bool output_is_audio(int output) const override;
  wave_format output_format() const override { return format_; }
  void start() override;
  void close() override;
  void join() override;

 private:
  // The layout, sample format and rate of the frames the converter was made for.
  struct frame_shape {
    int format = -1;
    int rate = 0;
    int channels = 0;
    std::uint64_t layout_mask = 0;
    bool operator==(const frame_shape&) const = default;
  };

  void run(i_byte_source* stream, i_reader_callback* callback);
  bool open_input(i_byte_source& stream, i_reader_callback& callback);
  void log_failure(const std::string& what, int code) const;
  bool decode_first_frame();
  std::uint64_t header_duration(const i_byte_source& stream) const;
  void play_frames(i_reader_callback& callback);
  bool next_frame();
  bool deliver(const AVFrame& frame, i_reader_callback& callback);
  bool convert(const AVFrame* frame, i_reader_callback& callback);
  bool make_converter(const AVFrame& frame);
  bool hand_over(const std::uint8_t* data, int samples, i_reader_callback& callback);
  bool passes_as_it_is(const AVFrame& frame) const;
  bool wait_for_start();
  void release();
  bool closing() const;
  static frame_shape shape_of(const AVFrame& frame);
  static int read_packet(void* self, std::uint8_t* buffer, int size);
  static std::int64_t seek_packet(void* self, std::int64_t offset, int whence);
  static int interrupted(void* self);

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool closing_ = false;

  media_reader_log log_;
  // Reader's thread only.
  i_byte_source* stream_ = nullptr;
  AVFormatContext* format_context_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  SwrContext* converter_ = nullptr;
  frame_shape converter_shape_;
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
