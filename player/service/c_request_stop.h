#pragma once

#include <curl/curl.h>

#include <atomic>

class c_curl_handle;

// Lets one thread run its requests one after another while any other thread can end
// them at once: a raised stop ends the request in progress without waiting for the host
// and makes every later request end before it starts.
//
// Threads: perform is called by one thread at a time (the requesting one); raise and
// raised by any thread. The flag is atomic and curl_multi_wakeup, the only call made on
// the multi handle from another thread, is safe from any thread.
class c_request_stop {
 public:
  c_request_stop();
  ~c_request_stop();
  c_request_stop(const c_request_stop&) = delete;
  c_request_stop& operator=(const c_request_stop&) = delete;

  void raise();
  bool raised() const { return raised_.load(); }

  // Runs the request on the calling thread until it ends or the stop is raised
  // (CURLE_ABORTED_BY_CALLBACK then).
  CURLcode perform(const c_curl_handle& request);

 private:
  std::atomic<bool> raised_{false};
  CURLM* multi_;
};
