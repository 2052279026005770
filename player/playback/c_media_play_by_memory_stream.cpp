// Threads: see the header.
#include "playback/c_media_play_by_memory_stream.h"

#include "common/address_text.h"
#include "common/debug_log.h"
#include "playback/c_decoder_library.h"
#include "playback/i_media_player_owner.h"
#include "playback/i_playback_host.h"
#include "playback/media_time_text.h"
#include "service/c_http_client.h"
#include "service/c_http_worker.h"
#include "service/http_messages.h"
#include "service/service_addresses.h"

namespace {

// More than the sound server's buffer holds.
constexpr std::chrono::milliseconds drain_limit{4000};

}  // namespace

c_media_play_by_memory_stream::c_media_play_by_memory_stream(i_playback_host& host,
                                                             std::chrono::milliseconds stall_limit)
    : host_(host), stream_(std::make_shared<c_web_file_stream>(stall_limit)) {
  c_decoder_library::instance().preload();
}

c_media_play_by_memory_stream::~c_media_play_by_memory_stream() {
  stop();
}

void c_media_play_by_memory_stream::init(i_media_player_owner* owner) {
  owner_ = owner;
}

void c_media_play_by_memory_stream::play(const std::string& track_address) {
  play_from(track_address, 0);
}

void c_media_play_by_memory_stream::play_from(const std::string& track_address,
                                              std::uint64_t start_at) {
  release_track();
  start_offset_ = start_at;
  skip_until_ = start_at;
  duration_ = 0;
  started_ = false;
  unplayable_ = false;
  // The sound server's connection is made while the service answers.
  wave_out_.prepare();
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
  if (!reader_) reader_ = c_decoder_library::instance().create_reader();
  if (!reader_) {
    // Without the decoder no track can be read, as with a codec that is missing.
    on_status(reader_status::missing_codec);
    return;
  }
  reader_running_ = true;
  reader_->open_stream(*stream_, *this);
}

void c_media_play_by_memory_stream::stop() {
  release_track();
  ended_ = 0;
}

void c_media_play_by_memory_stream::release_track() {
  awaited_file_.clear();
  // The reader may wait on the output (for room, or for the server to answer) or on
  // the stream (a blocked read); both are woken before the join.
  if (reader_) reader_->close();
  wave_out_.cancel();
  if (stream_->close()) stream_->release();
  if (reader_) reader_->join();
  reader_running_ = false;
  position_ = start_offset_ + wave_out_.played_time();
  wave_out_.close();
}

void c_media_play_by_memory_stream::pause() {
  wave_out_.pause();
}

void c_media_play_by_memory_stream::resume() {
  wave_out_.restart();
}

void c_media_play_by_memory_stream::mute(bool on) {
  muted_ = on;
  apply_volume();
}

void c_media_play_by_memory_stream::set_volume(int percent) {
  auto channel = static_cast<std::uint32_t>(percent / 100.0 * 65535);
  level_ = channel | channel << 16;
  apply_volume();
}

void c_media_play_by_memory_stream::apply_volume() {
  wave_out_.set_volume(muted_ ? 0 : level_);
}

void c_media_play_by_memory_stream::get_time_info(std::string& text, std::uint64_t& position,
                                                  std::uint64_t& duration) {
  if (wave_out_.is_open()) position_ = start_offset_ + wave_out_.played_time();
  position = position_;
  duration = duration_;
  text = media_time_text(position, duration);
}

std::string c_media_play_by_memory_stream::ended_text() const {
  return ended_ ? "1" : "0";
}

void c_media_play_by_memory_stream::on_status(reader_status status) {
  switch (status) {
    case reader_status::end_of_file:
      // The output still holds what was written ahead: the track has ended for the
      // panel once that has played (tearing the track down cuts the wait short).
      if (!wave_out_.drain(drain_limit) && wave_out_.cancelled()) return;
      end_track(false);
      break;
    case reader_status::error:
    case reader_status::missing_codec:
      end_track(!started_);
      break;
    case reader_status::opened:
      on_opened();
      break;
    case reader_status::started:
      started_ = true;
      if (auto* owner = owner_.load()) owner->clear_loading();
      break;
  }
}

void c_media_play_by_memory_stream::end_track(bool unplayable) {
  unplayable_ = unplayable;
  ended_ = 1;
  if (auto* owner = owner_.load()) owner->track_over();
}

// Reader's thread: take the length from the header, find the first audio output and
// open the device in its format before starting the reader. Without an audio output
// the track never starts and the panel stays loading.
void c_media_play_by_memory_stream::on_opened() {
  duration_ = reader_->duration();
  int outputs = reader_->output_count();
  int audio = -1;
  for (int output = 0; output < outputs && audio < 0; ++output) {
    if (reader_->output_is_audio(output)) audio = output;
  }
  if (audio < 0) {
    unplayable_ = true;
    if (auto* owner = owner_.load()) owner->track_over();
    return;
  }
  std::string error;
  if (!wave_out_.open(reader_->output_format(), error)) {
    if (wave_out_.cancelled()) return;  // the track is being torn down
    debug_log("libpulse: cannot open the wave output: " + error);
    if (auto* owner = owner_.load()) owner->show_error_box(no_device_text);
    return;
  }
  reader_->start();
}

bool c_media_play_by_memory_stream::on_sample(int, std::uint64_t sample_time,
                                              std::uint64_t sample_duration,
                                              const std::uint8_t* data, std::size_t length) {
  if (sample_time + sample_duration <= skip_until_) return true;
  std::string error;
  if (wave_out_.write(data, length, error)) return true;
  if (!wave_out_.cancelled()) debug_log("libpulse: the track cannot go on: " + error);
  return false;
}
