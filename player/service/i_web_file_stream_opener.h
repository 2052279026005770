#pragma once

#include <cstdint>
#include <string>

// What the HTTP worker needs of a track's web file stream while it serves request
// 1001. Implemented by c_web_file_stream (player/playback/).
//
// Threads: open_on_worker runs on the HTTP worker thread. The worker calls it before
// it posts reply 1227, and the stream is handed to the decoder only after 1227, so
// whatever the implementation stores here is visible to the reader threads through
// that hand-over; anything the interface thread touches at the same time (closing a
// track while it opens) is the implementation's to guard.
class i_web_file_stream_opener {
 public:
  virtual ~i_web_file_stream_opener() = default;

  // Opens the HTTP connection to stream_url (the entry 7 composition) and keeps it for
  // the reader's reads; returns once the request has reached the service (its reply
  // has begun), or has failed, so that the size request comes after it.
  virtual void open_on_worker(const std::string& stream_url) = 0;
  // What the size page announced, already raised to at least 1024 by the worker;
  // from_reply is false when that page gave no size of 1024 or more.
  virtual void announce_size(std::int32_t size, bool from_reply) = 0;
};
