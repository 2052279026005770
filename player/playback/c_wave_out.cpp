// Threads: see the header. Every call into libpulse holds the threaded mainloop's
// lock (libpulse's callbacks run with it held); the callbacks only signal the
// mainloop, which wakes whichever thread waits on it.
#include "playback/c_wave_out.h"

#include <pulse/rtclock.h>

#include <algorithm>

namespace {

// A large buffer on the server's side: the writer is asked for more only twice a
// second. Pause (cork) and close act on the server at once whatever it holds, and the
// server applies the volume as it mixes, so none of them waits for this buffer.
constexpr std::uint64_t buffer_us = 2'000'000;
constexpr std::uint64_t request_us = 500'000;
// Playback of a new stream starts once this much is queued rather than the whole
// buffer: the reader fills the rest far faster than it plays.
constexpr std::uint64_t start_us = 250'000;
// How often a bounded wait looks at its clock when nothing else wakes it.
constexpr std::chrono::microseconds tick{100'000};

pa_sample_format_t pulse_format(sample_encoding encoding) {
  switch (encoding) {
    case sample_encoding::s16:
      return PA_SAMPLE_S16LE;
    case sample_encoding::s32:
      return PA_SAMPLE_S32LE;
    case sample_encoding::f32:
      return PA_SAMPLE_FLOAT32LE;
  }
  return PA_SAMPLE_INVALID;
}

class mainloop_lock {
 public:
  explicit mainloop_lock(pa_threaded_mainloop* loop) : loop_(loop) {
    pa_threaded_mainloop_lock(loop_);
  }
  ~mainloop_lock() { pa_threaded_mainloop_unlock(loop_); }
  mainloop_lock(const mainloop_lock&) = delete;
  mainloop_lock& operator=(const mainloop_lock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// Sends an operation on its way without waiting for the server's answer.
void let_go(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

}  // namespace

c_wave_out::~c_wave_out() {
  close();
  std::lock_guard guard(guard_);
  if (mainloop_) release_pulse();
}

void c_wave_out::prepare() {
  close();
  std::lock_guard guard(guard_);
  cancelled_ = false;
  if (connection_usable()) return;
  if (mainloop_) release_pulse();
  mainloop_ = pa_threaded_mainloop_new();
  if (!mainloop_) return;
  context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "morvane");
  if (context_) {
    pa_context_set_state_callback(context_, &c_wave_out::on_state, this);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
  }
  pa_threaded_mainloop_start(mainloop_);
}

bool c_wave_out::open(const wave_format& format, std::string& error) {
  {
    std::lock_guard guard(guard_);
    if (!mainloop_ && !cancelled_) {
      error = "cannot start the sound server connection";
      return false;
    }
  }
  if (cancelled_) {
    error = "cancelled";
    return false;
  }
  format_ = format;
  mainloop_lock lock(mainloop_);
  if (!context_) {
    error = "cannot create a sound server context";
    return false;
  }
  const bool connected =
      wait_ready([this] { return pa_context_get_state(context_) == PA_CONTEXT_READY; },
                 [this] { return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }, error);
  if (!connected || !connect_stream(format, error)) {
    return false;
  }
  written_ = 0;
  start_requested_ = false;
  last_played_ = 0;
  paused_ = false;
  open_ = true;
  return true;
}

// Under the mainloop lock.
bool c_wave_out::connect_stream(const wave_format& format, std::string& error) {
  pa_sample_spec spec{pulse_format(format.encoding), static_cast<std::uint32_t>(format.rate),
                      static_cast<std::uint8_t>(format.channels)};
  if (!pa_sample_spec_valid(&spec)) {
    error = "the sound server cannot play this format";
    return false;
  }
  stream_ = pa_stream_new(context_, "morvane", &spec, nullptr);
  if (!stream_) {
    error = reason();
    return false;
  }
  pa_stream_set_state_callback(stream_, &c_wave_out::on_stream_state, this);
  pa_stream_set_write_callback(stream_, &c_wave_out::on_writable, this);
  pa_buffer_attr attributes;
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(buffer_us, &spec));
  // A new stream is started early by the writer (start_when_enough_queued), a track
  // shorter than that by the drain; after running dry the stream waits for a full buffer.
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(request_us, &spec));
  attributes.fragsize = static_cast<std::uint32_t>(-1);
  const auto start_levels = levels(volume_);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
  if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, &start_levels, nullptr) <
      0) {
    error = reason();
    return false;
  }
  return wait_ready([this] { return pa_stream_get_state(stream_) == PA_STREAM_READY; },
                    [this] { return PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)); }, error);
}

// Under the mainloop lock: waits until ready() holds, giving up when good() no longer
// does, the limit has passed or the wait was cancelled. The state callbacks wake it.
bool c_wave_out::wait_ready(const std::function<bool()>& ready, const std::function<bool()>& good,
                            std::string& error) {
  const auto deadline = std::chrono::steady_clock::now() + open_limit;
  for (;;) {
    if (ready()) return true;
    if (cancelled_ || !good()) {
      error = reason();
      return false;
    }
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      error = "the sound server did not answer in time";
      return false;
    }
    timed_wait(std::chrono::duration_cast<std::chrono::microseconds>(left));
  }
}

void c_wave_out::timed_wait(std::chrono::microseconds span) {
  auto* api = pa_threaded_mainloop_get_api(mainloop_);
  timeval when;
  pa_gettimeofday(&when);
  pa_timeval_add(&when, static_cast<pa_usec_t>(span.count()));
  pa_time_event* event = api->time_new(api, &when, &c_wave_out::on_tick, this);
  pa_threaded_mainloop_wait(mainloop_);
  if (event) api->time_free(event);
}

bool c_wave_out::write(const void* data, std::size_t length, std::string& error) {
  if (!open_) {
    error = "the output is not open";
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  mainloop_lock lock(mainloop_);
  while (length > 0) {
    if (cancelled_) {
      error = "cancelled";
      return false;
    }
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
      error = reason();
      return false;
    }
    std::size_t room = pa_stream_writable_size(stream_);
    if (room == static_cast<std::size_t>(-1)) {
      error = reason();
      return false;
    }
    if (room == 0) {
      // The server asks for more (a whole request at a time) through on_writable.
      pa_threaded_mainloop_wait(mainloop_);
      continue;
    }
    const std::size_t piece = std::min(room, length);
    if (pa_stream_write(stream_, bytes, piece, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
      error = reason();
      return false;
    }
    written_ += piece;
    bytes += piece;
    length -= piece;
  }
  start_when_enough_queued();
  return true;
}

// Under the mainloop lock. Only the first start is early: after running dry the stream
// waits for a full buffer again, so a slow connection gives one gap, not many.
void c_wave_out::start_when_enough_queued() {
  if (start_requested_ ||
      written_ < pa_usec_to_bytes(start_us, pa_stream_get_sample_spec(stream_))) {
    return;
  }
  start_requested_ = true;
  let_go(pa_stream_trigger(stream_, nullptr, nullptr));
}

void c_wave_out::pause() {
  if (!open_) return;
  mainloop_lock lock(mainloop_);
  paused_ = true;
  let_go(pa_stream_cork(stream_, 1, nullptr, nullptr));
}

void c_wave_out::restart() {
  if (!open_) return;
  mainloop_lock lock(mainloop_);
  paused_ = false;
  let_go(pa_stream_cork(stream_, 0, nullptr, nullptr));
}

bool c_wave_out::drain(std::chrono::milliseconds limit) {
  if (!open_) return false;
  mainloop_lock lock(mainloop_);
  // What is queued may be less than the server waits for before it starts playing.
  let_go(pa_stream_trigger(stream_, nullptr, nullptr));
  pa_operation* operation = pa_stream_drain(stream_, &c_wave_out::on_operation_done, this);
  if (!operation) return false;
  auto waited = std::chrono::microseconds(0);
  bool played = false;
  for (;;) {
    if (pa_operation_get_state(operation) == PA_OPERATION_DONE) {
      played = true;
      break;
    }
    if (cancelled_ || waited >= limit ||
        pa_operation_get_state(operation) != PA_OPERATION_RUNNING ||
        pa_stream_get_state(stream_) != PA_STREAM_READY) {
      break;
    }
    const auto before = std::chrono::steady_clock::now();
    timed_wait(tick);
    if (!paused_) {
      waited += std::chrono::duration_cast<std::chrono::microseconds>(
          std::chrono::steady_clock::now() - before);
    }
  }
  pa_operation_unref(operation);
  return played;
}

void c_wave_out::cancel() {
  std::lock_guard guard(guard_);
  cancelled_ = true;
  if (!mainloop_) return;
  mainloop_lock lock(mainloop_);
  pa_threaded_mainloop_signal(mainloop_, 0);
}

void c_wave_out::close() {
  cancel();
  std::lock_guard guard(guard_);
  if (!mainloop_) return;
  mainloop_lock lock(mainloop_);
  open_ = false;
  if (!stream_) return;
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
}

// Under guard_: the connection of the last track, connected or still connecting, serves
// the next one; one the server dropped (or that failed) is made anew.
bool c_wave_out::connection_usable() {
  if (!mainloop_ || !context_) return false;
  mainloop_lock lock(mainloop_);
  return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

void c_wave_out::set_volume(std::uint32_t volume) {
  volume_ = volume;
  if (!open_) return;
  const auto applied = levels(volume);
  mainloop_lock lock(mainloop_);
  let_go(pa_context_set_sink_input_volume(context_, pa_stream_get_index(stream_), &applied, nullptr,
                                          nullptr));
}

pa_cvolume c_wave_out::levels(std::uint32_t volume) const {
  pa_cvolume levels;
  pa_cvolume_init(&levels);
  levels.channels = static_cast<std::uint8_t>(format_.channels);
  for (int channel = 0; channel < format_.channels; ++channel) {
    // Odd channels (right) take the high 16 bits, as a stereo wave volume does.
    std::uint32_t part = channel % 2 == 1 ? volume >> 16 : volume & 0xFFFFu;
    levels.values[channel] = pa_sw_volume_from_linear(part / 65535.0);
  }
  return levels;
}

std::uint64_t c_wave_out::played_time() const {
  if (!open_) return last_played_;
  mainloop_lock lock(mainloop_);
  pa_usec_t played = 0;
  if (pa_stream_get_time(stream_, &played) == 0) last_played_ = played * 10;
  return last_played_;
}

std::size_t c_wave_out::queued_bytes() const {
  if (!open_) return 0;
  const auto played = played_time();
  mainloop_lock lock(mainloop_);
  const auto played_bytes = played / 10 * static_cast<std::uint64_t>(format_.rate) / 1'000'000 *
                            format_.bytes_per_frame();
  return written_ > played_bytes ? static_cast<std::size_t>(written_ - played_bytes) : 0;
}

std::string c_wave_out::reason() const {
  if (cancelled_) return "cancelled";
  return context_ ? pa_strerror(pa_context_errno(context_)) : "no sound server connection";
}

// Under guard_.
void c_wave_out::release_pulse() {
  pa_threaded_mainloop_stop(mainloop_);
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  pa_threaded_mainloop_free(mainloop_);
  context_ = nullptr;
  mainloop_ = nullptr;
}

void c_wave_out::on_state(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_stream_state(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_writable(pa_stream*, std::size_t, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_operation_done(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_tick(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}
