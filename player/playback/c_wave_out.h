#pragma once

// Threads: `open`, `write` and `drain` run on the reader's thread; `pause`, `restart`,
// `close` and the volume calls on the user-interface thread; libpulse runs its own
// mainloop thread, which calls the write callback that feeds the device; finished
// buffers are freed on the wave buffer thread. The queue of buffers and every libpulse
// object are guarded by the threaded mainloop's lock; finished buffers travel to the
// buffer thread through its blocking message queue. `open_` and
// the counters are atomics so tests and the engine may read them from any thread.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/c_blocking_queue.h"
#include "playback/wave_format.h"

// waveOut's semantics over one libpulse stream: one queued copy per sample, fed to
// the device as it has room, buffers freed off the writer's thread, pause/restart,
// close (which drops everything queued), and a 32-bit volume (left channel in the
// low 16 bits, right in the high 16 bits).
class c_wave_out {
 public:
  c_wave_out();
  ~c_wave_out();
  c_wave_out(const c_wave_out&) = delete;
  c_wave_out& operator=(const c_wave_out&) = delete;

  // Connects to the sound server and opens a playback stream in format; false (and
  // the server's reason in error) when either fails.
  bool open(const wave_format& format, std::string& error);
  bool is_open() const { return open_; }
  // Queues a copy of the bytes; false when the output is not open (nothing kept).
  bool write(const void* data, std::size_t length);
  void pause();
  void restart();
  // Waits until everything written has played, for at most limit of unpaused time;
  // cancel_drain (any thread) ends the wait at once. True when it all played.
  bool drain(std::chrono::milliseconds limit);
  void cancel_drain() { drain_cancelled_ = true; }
  // Drops everything queued, releases the stream and the connection, and ends the
  // buffer thread once it has freed every buffer.
  void close();
  void set_volume(std::uint32_t volume);
  std::uint32_t get_volume() const { return volume_; }

  // Buffers written and not yet freed; whether the buffer thread is alive.
  std::size_t buffers_outstanding() const { return outstanding_; }
  bool buffer_thread_running() const { return buffer_thread_running_; }

 private:
  struct sample_buffer {
    std::vector<std::uint8_t> bytes;
    std::size_t offset = 0;
  };
  // One message to the buffer thread: a buffer to free, or (none) the close.
  using buffer_message = std::unique_ptr<sample_buffer>;

  static void on_context_state(pa_context* context, void* self);
  static void on_stream_state(pa_stream* stream, void* self);
  static void on_writable(pa_stream* stream, std::size_t length, void* self);
  static void on_operation_done(pa_stream* stream, int success, void* self);
  static void on_context_operation_done(pa_context* context, int success, void* self);
  bool connect(const wave_format& format, std::string& error);
  void feed();
  void wait_for(pa_operation* operation);
  void drop_queue();
  void release_pulse();
  void post_to_buffer_thread(buffer_message message);
  void run_buffer_thread();

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  wave_format format_;
  std::deque<std::unique_ptr<sample_buffer>> queue_;  // under the mainloop lock

  c_blocking_queue<buffer_message> messages_;
  std::thread buffer_thread_;

  bool queue_empty() const;
  bool operation_running(pa_operation* operation) const;

  std::atomic<bool> open_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> drain_cancelled_{false};
  std::atomic<std::uint32_t> volume_{0xFFFFFFFFu};
  std::atomic<std::size_t> outstanding_{0};
  std::atomic<bool> buffer_thread_running_{false};
};
