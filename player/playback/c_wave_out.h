#pragma once

// Threads: `prepare`, `pause`, `restart`, `set_volume`, `close` and the queries run on
// the user-interface thread; `open`, `write` and `drain` on the reader's thread;
// `cancel` on any thread. libpulse runs its own mainloop thread, whose callbacks only
// wake the waits below. Every libpulse object is used under the threaded mainloop's
// lock; the pointer to the mainloop itself is guarded by guard_ so that `cancel` can
// reach a connection that is still being made. The flags and the volume are atomics.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "playback/wave_format.h"

// waveOut's semantics over one libpulse stream: writes go straight into the sound
// server's buffer and wait while it is full (so the writer decodes in bursts and
// sleeps in between), pause and restart, close (which drops everything queued), and
// a 32-bit volume (left channel in the low 16 bits, right in the high 16 bits) that
// lasts from one stream to the next. No wait on the sound server is unbounded:
// pause, restart and volume do not wait at all, opening and draining give up after
// their limits, and `cancel` ends any wait at once.
class c_wave_out {
 public:
  // How long the connection and the stream may take to become ready.
  static constexpr std::chrono::milliseconds open_limit{4000};

  c_wave_out() = default;
  ~c_wave_out();
  c_wave_out(const c_wave_out&) = delete;
  c_wave_out& operator=(const c_wave_out&) = delete;

  // Makes the output ready for a new track without waiting: the last track's connection
  // to the sound server while it is good, else a new one, made while the track is being
  // fetched.
  void prepare();
  // Opens a playback stream in format at the current volume, on the connection prepare
  // made; false, with the reason in error, when there is none, the server refuses, does
  // not answer in time or the open was cancelled.
  bool open(const wave_format& format, std::string& error);
  bool is_open() const { return open_; }
  // Hands the bytes to the server, waiting while its buffer is full; false when the
  // stream has failed or the wait was cancelled (the reason in error).
  bool write(const void* data, std::size_t length, std::string& error);
  void pause();
  void restart();
  // Plays out what was written, also less than the server waits for before it starts;
  // waits until it has played, for at most limit of unpaused time. True when it did.
  bool drain(std::chrono::milliseconds limit);
  // Ends every wait of open, write and drain at once, and makes later ones fail at
  // once until the next prepare.
  void cancel();
  bool cancelled() const { return cancelled_; }
  // Drops everything queued and releases the stream; the connection is kept for the
  // next track (the destructor releases it).
  void close();
  void set_volume(std::uint32_t volume);
  std::uint32_t get_volume() const { return volume_; }

  // The time of the audio the server has played from this stream (100-ns units),
  // standing still while paused; 0 before any.
  std::uint64_t played_time() const;
  // Bytes written that the server has not played yet.
  std::size_t queued_bytes() const;

 private:
  static void on_state(pa_context* context, void* self);
  static void on_stream_state(pa_stream* stream, void* self);
  static void on_writable(pa_stream* stream, std::size_t length, void* self);
  static void on_operation_done(pa_stream* stream, int success, void* self);
  static void on_tick(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                      void* self);
  bool connect_stream(const wave_format& format, std::string& error);
  bool wait_ready(const std::function<bool()>& ready, const std::function<bool()>& good,
                  std::string& error);
  void timed_wait(std::chrono::microseconds span);
  pa_cvolume levels(std::uint32_t volume) const;
  std::string reason() const;
  bool connection_usable();
  void release_pulse();
  void start_when_enough_queued();

  std::mutex guard_;
  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  wave_format format_;
  std::uint64_t written_ = 0;     // under the mainloop lock
  bool start_requested_ = false;  // under the mainloop lock
  mutable std::atomic<std::uint64_t> last_played_{0};

  std::atomic<bool> open_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> cancelled_{false};
  std::atomic<std::uint32_t> volume_{0xFFFFFFFFu};
};
