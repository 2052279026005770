#pragma once

#include <string>

// Replies of the HTTP worker to the dialog that asked (requests 1003, 1004, 1006).
// Implementers planned: the server play list dialogs (player/service_lists/); the tests
// implement it today.
//
// Threads: the worker sends each reply as a blocking queued call: it runs on the
// interface thread while the worker waits, and the reply text is valid only during
// the call. A dialog that is gone by then gets nothing.
class i_server_reply_window {
 public:
  virtual ~i_server_reply_window() = default;

  // message: 1228 (request 1003), 1229 (request 1004) or 1231 (request 1006).
  virtual void on_server_reply(int message, const std::string& reply) = 0;
};
