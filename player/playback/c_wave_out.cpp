// Threads: see the header. Every call into libpulse holds the threaded mainloop's
// lock (libpulse's callbacks run with it held); the buffer thread touches only its
// message queue and the buffers handed to it.
#include "playback/c_wave_out.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint64_t target_latency_us = 400'000;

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

}  // namespace

c_wave_out::c_wave_out() = default;

c_wave_out::~c_wave_out() {
  close();
}

bool c_wave_out::open(const wave_format& format, std::string& error) {
  close();
  format_ = format;
  mainloop_ = pa_threaded_mainloop_new();
  if (!mainloop_ || pa_threaded_mainloop_start(mainloop_) < 0) {
    error = "cannot start the sound server connection";
    release_pulse();
    return false;
  }
  bool connected;
  {
    mainloop_lock lock(mainloop_);
    connected = connect(format, error);
  }
  if (!connected) {
    release_pulse();
    return false;
  }
  paused_ = false;
  drain_cancelled_ = false;
  volume_ = 0xFFFFFFFFu;  // a new stream starts at full volume
  buffer_thread_running_ = true;
  buffer_thread_ = std::thread(&c_wave_out::run_buffer_thread, this);
  open_ = true;
  return true;
}

// Runs under the mainloop lock: the context, then the stream, each waited for until
// it is ready or has failed (their state callbacks wake the wait).
bool c_wave_out::connect(const wave_format& format, std::string& error) {
  context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "morvane");
  if (!context_) {
    error = "cannot create a sound server context";
    return false;
  }
  pa_context_set_state_callback(context_, &c_wave_out::on_context_state, this);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    error = pa_strerror(pa_context_errno(context_));
    return false;
  }
  for (;;) {
    auto state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state)) {
      error = pa_strerror(pa_context_errno(context_));
      return false;
    }
    pa_threaded_mainloop_wait(mainloop_);
  }
  pa_sample_spec spec{pulse_format(format.encoding), static_cast<std::uint32_t>(format.rate),
                      static_cast<std::uint8_t>(format.channels)};
  if (!pa_sample_spec_valid(&spec)) {
    error = "the sound server cannot play this format";
    return false;
  }
  stream_ = pa_stream_new(context_, "morvane", &spec, nullptr);
  if (!stream_) {
    error = pa_strerror(pa_context_errno(context_));
    return false;
  }
  pa_stream_set_state_callback(stream_, &c_wave_out::on_stream_state, this);
  pa_stream_set_write_callback(stream_, &c_wave_out::on_writable, this);
  pa_buffer_attr attributes;
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(target_latency_us, &spec));
  attributes.prebuf = static_cast<std::uint32_t>(-1);
  attributes.minreq = static_cast<std::uint32_t>(-1);
  attributes.fragsize = static_cast<std::uint32_t>(-1);
  if (pa_stream_connect_playback(stream_, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr,
                                 nullptr) < 0) {
    error = pa_strerror(pa_context_errno(context_));
    return false;
  }
  for (;;) {
    auto state = pa_stream_get_state(stream_);
    if (state == PA_STREAM_READY) return true;
    if (!PA_STREAM_IS_GOOD(state)) {
      error = pa_strerror(pa_context_errno(context_));
      return false;
    }
    pa_threaded_mainloop_wait(mainloop_);
  }
}

bool c_wave_out::write(const void* data, std::size_t length) {
  if (!open_ || length == 0) return false;
  auto buffer = std::make_unique<sample_buffer>();
  buffer->bytes.assign(static_cast<const std::uint8_t*>(data),
                       static_cast<const std::uint8_t*>(data) + length);
  ++outstanding_;
  mainloop_lock lock(mainloop_);
  queue_.push_back(std::move(buffer));
  feed();
  return true;
}

// Under the mainloop lock: hands the sound server as much as it has room for; each
// buffer that has gone over whole is passed to the buffer thread to be freed.
void c_wave_out::feed() {
  if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  std::size_t room = pa_stream_writable_size(stream_);
  while (room > 0 && !queue_.empty() && room != static_cast<std::size_t>(-1)) {
    auto& front = *queue_.front();
    std::size_t piece = std::min(room, front.bytes.size() - front.offset);
    if (pa_stream_write(stream_, front.bytes.data() + front.offset, piece, nullptr, 0,
                        PA_SEEK_RELATIVE) < 0) {
      break;
    }
    front.offset += piece;
    room -= piece;
    if (front.offset == front.bytes.size()) {
      post_to_buffer_thread(std::move(queue_.front()));
      queue_.pop_front();
    }
  }
}

void c_wave_out::pause() {
  if (!open_) return;
  mainloop_lock lock(mainloop_);
  paused_ = true;
  wait_for(pa_stream_cork(stream_, 1, &c_wave_out::on_operation_done, this));
}

void c_wave_out::restart() {
  if (!open_) return;
  mainloop_lock lock(mainloop_);
  paused_ = false;
  wait_for(pa_stream_cork(stream_, 0, &c_wave_out::on_operation_done, this));
}

bool c_wave_out::drain(std::chrono::milliseconds limit) {
  if (!open_) return false;
  constexpr auto step = std::chrono::milliseconds(10);
  auto waited = std::chrono::milliseconds(0);
  auto still_waiting = [&] {
    if (drain_cancelled_ || waited >= limit) return false;
    std::this_thread::sleep_for(step);
    if (!paused_) waited += step;
    return true;
  };
  // What waits here goes to the server first; the server's drain covers the rest.
  while (!queue_empty()) {
    if (!still_waiting()) return false;
  }
  pa_operation* operation;
  {
    mainloop_lock lock(mainloop_);
    operation = pa_stream_drain(stream_, &c_wave_out::on_operation_done, this);
  }
  if (!operation) return false;
  bool played = true;
  while (operation_running(operation)) {
    if (!still_waiting()) {
      played = false;
      break;
    }
  }
  mainloop_lock lock(mainloop_);
  pa_operation_unref(operation);
  return played;
}

bool c_wave_out::queue_empty() const {
  mainloop_lock lock(mainloop_);
  return queue_.empty();
}

bool c_wave_out::operation_running(pa_operation* operation) const {
  mainloop_lock lock(mainloop_);
  return pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

void c_wave_out::close() {
  drain_cancelled_ = true;
  if (!open_.exchange(false)) return;
  {
    mainloop_lock lock(mainloop_);
    drop_queue();
    pa_stream_disconnect(stream_);
  }
  release_pulse();
  post_to_buffer_thread(nullptr);
  buffer_thread_.join();
}

void c_wave_out::set_volume(std::uint32_t volume) {
  if (!open_) return;
  volume_ = volume;
  pa_cvolume levels;
  pa_cvolume_init(&levels);
  levels.channels = static_cast<std::uint8_t>(format_.channels);
  for (int channel = 0; channel < format_.channels; ++channel) {
    // Odd channels (right) take the high 16 bits, as a stereo wave volume does.
    std::uint32_t part = channel % 2 == 1 ? volume >> 16 : volume & 0xFFFFu;
    levels.values[channel] = pa_sw_volume_from_linear(part / 65535.0);
  }
  mainloop_lock lock(mainloop_);
  wait_for(pa_context_set_sink_input_volume(context_, pa_stream_get_index(stream_), &levels,
                                            &c_wave_out::on_context_operation_done, this));
}

// Under the mainloop lock; the wait ends when the operation is done or the
// connection has broken (the state callbacks wake it too).
void c_wave_out::wait_for(pa_operation* operation) {
  if (!operation) return;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
    pa_threaded_mainloop_wait(mainloop_);
  }
  pa_operation_unref(operation);
}

void c_wave_out::drop_queue() {
  for (auto& buffer : queue_) post_to_buffer_thread(std::move(buffer));
  queue_.clear();
}

void c_wave_out::release_pulse() {
  if (mainloop_) pa_threaded_mainloop_stop(mainloop_);
  if (stream_) pa_stream_unref(stream_);
  if (context_) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  if (mainloop_) pa_threaded_mainloop_free(mainloop_);
  stream_ = nullptr;
  context_ = nullptr;
  mainloop_ = nullptr;
}

void c_wave_out::on_context_state(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_stream_state(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_writable(pa_stream*, std::size_t, void* self) {
  static_cast<c_wave_out*>(self)->feed();
}

void c_wave_out::on_operation_done(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::on_context_operation_done(pa_context*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<c_wave_out*>(self)->mainloop_, 0);
}

void c_wave_out::post_to_buffer_thread(buffer_message message) {
  messages_.push(std::move(message));
}

// Frees finished buffers until the close message, which comes after every buffer
// of the track.
void c_wave_out::run_buffer_thread() {
  for (;;) {
    buffer_message message = messages_.take();
    if (!message) break;
    message.reset();
    --outstanding_;
  }
  buffer_thread_running_ = false;
}
