#pragma once

#include <mutex>
#include <string>

#include "common/c_blocking_queue.h"
#include "service/http_request.h"

// The one HTTP worker of the process: a thread that takes requests off its queue in
// arrival order and serves each completely before the next.
//
// Threads: any thread pushes requests (the queue's mutex guards them); only the worker
// thread takes them and makes the requests. Replies reach windows only as calls handed
// to the interface thread (interface_thread_call.h); request 1006 reads the play list
// control the same way. The object is never destroyed, because the thread is never
// stopped.
class c_http_worker {
 public:
  static c_http_worker& instance();

  void post(http_request request);
  // Starts the thread on the first call; later calls do nothing.
  void start();

 private:
  c_http_worker() = default;
  ~c_http_worker() = delete;

  // The thread's loop: take the next request, serve it, repeat; never returns.
  void http_worker();
  void serve(const http_request& request);
  void serve_play_notice(const http_request& request);
  void serve_open_stream(const http_request& request);
  void serve_with_reply(const http_request& request, int message);
  void wait_until_list_filled(const http_request& request);

  c_blocking_queue<http_request> queue_;
  std::once_flag started_;
};
