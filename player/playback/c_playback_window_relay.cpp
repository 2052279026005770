#include "playback/c_playback_window_relay.h"

#include "playback/c_media_play_by_memory_stream.h"

c_playback_window_relay::c_playback_window_relay(std::string user_id, std::string login_uuid)
    : user_id_(std::move(user_id)), login_uuid_(std::move(login_uuid)) {}

void c_playback_window_relay::on_play_notice_done(std::string address, std::string file_name) {
  if (engine_) engine_->open_redirect(address, file_name);
}

void c_playback_window_relay::on_stream_opened() {
  if (engine_) engine_->open_stream();
}
