#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

#include "service/i_web_file_stream_opener.h"

// The context of worker request 1001, made by the stream's open on the interface
// thread and owned by the worker afterwards. The stream is shared so a track that is
// torn down while the worker still opens it cannot leave the worker with a dangling
// object; the main window is a QPointer so reply 1227 to a closed window is dropped.
struct stream_open_context {
  // Receives reply 1227; implements i_stream_reply_window.
  QPointer<QObject> main_window;
  std::shared_ptr<i_web_file_stream_opener> stream;
  // The stream address (entry 7 composition) the worker opens on the stream.
  std::string stream_url;
};
