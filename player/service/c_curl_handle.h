#pragma once

#include <curl/curl.h>

#include <string>

// One libcurl easy handle set up the way every request of the player is made:
// redirects followed, plain HTTP(S) only, the process-wide cookie store, and timeouts
// so that a dead or stalled host cannot hold the caller for long.
class c_curl_handle {
 public:
  enum class purpose {
    // Text GETs and the POST: 5 s to connect, 15 s below one byte a second, 30 s in all.
    text,
    // Files: 5 s to connect, 30 s below one byte a second, no limit in all.
    download,
    // A playing track: 5 s to connect, then no limit at all, since a paused or stalled
    // track leaves its connection idle until the server hangs up or the track stops.
    stream,
  };

  // A handle libcurl cannot make is logged and left empty: ok() is false and perform
  // fails, so no caller needs to expect an exception on its thread.
  c_curl_handle(const std::string& url, purpose use);
  ~c_curl_handle();
  c_curl_handle(const c_curl_handle&) = delete;
  c_curl_handle& operator=(const c_curl_handle&) = delete;

  bool ok() const { return handle_ != nullptr; }
  CURL* get() const { return handle_; }
  // Runs the transfer; a failure is logged with libcurl's reason, except a transfer
  // that the caller's own write callback ended (CURLE_WRITE_ERROR), which is no fault.
  CURLcode perform() const;

  // Logs a finished transfer's failure the way perform does (for transfers driven
  // through a multi handle).
  void log_result(CURLcode result) const;

  // The address as it goes on the wire: libcurl refuses blanks, control characters
  // and DEL anywhere in an address, so exactly those bytes are percent-encoded (a
  // session token kept with its trailing white space, a file name with a blank);
  // every other byte, also those above 0x7F, which libcurl sends as they are, and any
  // encoding already in the address, are left alone.
  static std::string sendable_address(const std::string& url);

  // libcurl's global set-up, done once for the process before the first handle.
  static void init_library();

 private:
  CURL* handle_;
  std::string url_;
};
