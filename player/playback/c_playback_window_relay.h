#pragma once

// Threads: lives on the user-interface thread; the HTTP worker reaches it only through
// calls queued to that thread (post_to_window), so nothing here is shared.

#include <QObject>
#include <string>

#include "playback/i_playback_host.h"
#include "service/i_stream_reply_window.h"

class c_media_play_by_memory_stream;

// The main window's part in the opening sequence of a track, on its own: it carries
// the session parameters and relays messages 1226 and 1227 of the HTTP worker to the
// engine. The command-line player and the playback tests use it; the player's main
// window takes the same part.
class c_playback_window_relay : public QObject,
                                public i_playback_host,
                                public i_stream_reply_window {
  Q_OBJECT

 public:
  c_playback_window_relay(std::string user_id, std::string login_uuid);

  void set_engine(c_media_play_by_memory_stream* engine) { engine_ = engine; }

  QObject* reply_window() override { return this; }
  std::string user_id() const override { return user_id_; }
  std::string login_uuid() const override { return login_uuid_; }

  void on_play_notice_done(std::string address, std::string file_name) override;
  void on_stream_opened() override;

 private:
  c_media_play_by_memory_stream* engine_ = nullptr;
  std::string user_id_;
  std::string login_uuid_;
};
