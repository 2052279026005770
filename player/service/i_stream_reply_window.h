#pragma once

#include <string>

// Replies of the HTTP worker to the main window, which passes them on to its playback
// engine. Implemented by c_morvane_main_window (player/shell/), and by
// c_playback_window_relay (player/playback/) for the command-line player and the
// playback tests.
//
// Threads: the worker posts both as queued calls; they run on the interface thread,
// in the order the worker sent them, and only while the window exists.
class i_stream_reply_window {
 public:
  virtual ~i_stream_reply_window() = default;

  // Message 1226, reply of request 1000 (play notice): the notice's address and the
  // track file name taken from its first query value; engine's open_redirect.
  virtual void on_play_notice_done(std::string address, std::string file_name) = 0;
  // Message 1227, reply of request 1001: the track's stream is open; engine's
  // open_stream.
  virtual void on_stream_opened() = 0;
};
