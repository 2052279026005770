#pragma once

#include <string>

class QObject;

// The main window as the engine sees it: the window that receives the HTTP worker's
// replies 1226 (-> the engine's `open_redirect`) and 1227 (-> `open_stream`), and the
// signed-in user's session parameters.
class i_playback_host {
 public:
  virtual ~i_playback_host() = default;
  // Implements i_stream_reply_window.
  virtual QObject* reply_window() = 0;
  virtual std::string user_id() const = 0;
  virtual std::string login_uuid() const = 0;
};
