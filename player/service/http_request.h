#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "service/stream_open_context.h"

// One request for the HTTP worker (c_http_client::post_http_request). The worker owns
// it once queued; the QPointers are only dereferenced on the interface thread.
struct http_request {
  // One of http_request_kind; any other number is taken off the queue and dropped.
  int kind = 0;
  std::string url;
  // Who gets the reply: the main window (kinds 0 and 1000, implements
  // i_stream_reply_window) or the asking dialog (1003, 1004, 1006, implements
  // i_server_reply_window).
  QPointer<QObject> context;
  // Kind 1006: the play list control being filled (implements i_play_list_fill_state).
  QPointer<QObject> play_list;
  // Kind 1001: the stream to open and the main window that gets reply 1227.
  std::unique_ptr<stream_open_context> stream;
};
