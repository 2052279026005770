// Threads: see the header.
#include "playback/c_media_play_by_memory_stream.h"

#include "common/address_text.h"
#include "common/debug_log.h"
#include "playback/i_media_player_owner.h"
#include "playback/i_playback_host.h"
#include "playback/media_time_text.h"
#include "service/c_http_client.h"
#include "service/c_http_worker.h"
#include "service/http_messages.h"
#include "service/service_addresses.h"

namespace {

// More than the reader's lead and the sound server's latency together.
constexpr std::chrono::milliseconds drain_limit{3000};

}  // namespace

c_media_play_by_memory_stream::c_media_play_by_memory_stream(i_playback_host& host) : host_(host) {}

c_media_play_by_memory_stream::~c_media_play_by_memory_stream() {
  stop();
}

void c_media_play_by_memory_stream::init(i_media_player_owner* owner) {
  owner_ = owner;
}

void c_media_play_by_memory_stream::play(const std::string& track_address) {
  saved_volume_ = 0;
  duration_ = 0;
  auto notice = play_notice_address(media_file_name(track_address), host_.user_id());
  // The worker's 1226 names the file by the notice's first query value.
  awaited_file_ = first_query_value(notice);
  c_http_client().post_http_request(std::move(notice), host_.reply_window(),
                                    http_request_kind::play_notice);
}

void c_media_play_by_memory_stream::open_redirect(const std::string&,
                                                  const std::string& file_name) {
  // A notice for a track that was stopped, or replaced, before it came back opens nothing.
  if (awaited_file_.empty() || file_name != awaited_file_) return;
  awaited_file_.clear();
  auto url = stream_address(file_name, host_.user_id(), host_.login_uuid());
  stream_->open(url);
  http_request request;
  request.kind = http_request_kind::open_stream;
  request.url = size_address();
  request.stream = std::make_unique<stream_open_context>(
      stream_open_context{host_.reply_window(), stream_, std::move(url)});
  c_http_client().post_http_request(std::move(request));
}

void c_media_play_by_memory_stream::open_stream() {
  // A 1227 that arrives after the track was stopped, or twice, starts nothing.
  if (reader_running_ || !stream_->is_open()) return;
  reader_running_ = true;
  reader_.open_stream(*stream_, *this);
}

void c_media_play_by_memory_stream::stop() {
  awaited_file_.clear();
  wave_out_.cancel_drain();
  reader_.close();
  // Closing the stream wakes a read the reader may be blocked in, so the join is short.
  if (stream_->close()) stream_->release();
  reader_.join();
  reader_running_ = false;
  wave_out_.close();
  ended_ = 0;
}

void c_media_play_by_memory_stream::pause() {
  if (!wave_out_.is_open()) return;
  wave_out_.pause();
  reader_.pause();
}

void c_media_play_by_memory_stream::resume() {
  if (!wave_out_.is_open()) return;
  wave_out_.restart();
  reader_.resume();
}

void c_media_play_by_memory_stream::mute(bool on) {
  if (on) {
    saved_volume_ = wave_out_.get_volume();
    wave_out_.set_volume(0);
  } else {
    wave_out_.set_volume(saved_volume_);
  }
}

void c_media_play_by_memory_stream::set_volume(int percent) {
  if (!wave_out_.is_open()) return;
  auto channel = static_cast<std::uint32_t>(percent / 100.0 * 65535);
  wave_out_.set_volume(channel | channel << 16);
}

void c_media_play_by_memory_stream::get_time_info(std::string& text, std::uint64_t& position,
                                                  std::uint64_t& duration) {
  {
    std::lock_guard lock(time_text_mutex_);
    text = time_text_;
  }
  position = position_;
  duration = duration_;
}

std::string c_media_play_by_memory_stream::ended_text() const {
  return ended_ ? "1" : "0";
}

void c_media_play_by_memory_stream::on_status(reader_status status) {
  switch (status) {
    case reader_status::end_of_file:
      // The output still holds what was delivered ahead of the clock: the track has
      // ended for the panel once that has played (stop cuts the wait short).
      wave_out_.drain(drain_limit);
      ended_ = 1;
      break;
    case reader_status::error:
    case reader_status::missing_codec:
      ended_ = 1;
      break;
    case reader_status::opened:
      on_opened();
      break;
    case reader_status::started:
      if (auto* owner = owner_.load()) owner->clear_loading();
      break;
  }
}

// Reader's thread: take the length from the header, find the first audio output and
// open the device in its format before starting the reader. Without an audio output
// the track never starts and the panel stays loading.
void c_media_play_by_memory_stream::on_opened() {
  duration_ = reader_.duration();
  int outputs = reader_.output_count();
  int audio = -1;
  for (int output = 0; output < outputs && audio < 0; ++output) {
    if (reader_.output_is_audio(output)) audio = output;
  }
  if (audio < 0) return;
  std::string error;
  if (!wave_out_.open(reader_.output_format(), error)) {
    debug_log("libpulse: cannot open the wave output: " + error);
    if (auto* owner = owner_.load()) owner->show_error_box(no_device_text);
    return;
  }
  reader_.start();
}

void c_media_play_by_memory_stream::on_sample(int, std::uint64_t sample_time, std::uint64_t,
                                              const std::uint8_t* data, std::size_t length) {
  position_ = sample_time;
  auto text = media_time_text(sample_time, duration_);
  {
    std::lock_guard lock(time_text_mutex_);
    time_text_ = std::move(text);
  }
  wave_out_.write(data, length);
}
