#pragma once

#include <QObject>
#include <string>

#include "service/download_job.h"
#include "service/http_request.h"

// Every exchange with the service: text GETs, the form POST, downloads to disk and the
// queue of the HTTP worker. Stateless: create one where it is needed.
//
// Every request has a connect timeout (5 s) and gives up when fewer than one byte a
// second arrives for 15 s (text requests) or 30 s (downloads); text requests also end
// after 30 s in all, so the interface thread that calls them cannot hang for minutes.
class c_request_stop;

class c_http_client {
 public:
  // Synchronous GET on the calling thread. The reply's Content-Length decides how much
  // of the body is read; without one the text is empty. The text ends at its first
  // zero byte. The status is not examined and failures read as whatever arrived.
  std::string http_get_text(const std::string& url) const;
  // The same, ended at once with "" when stop is raised, from any thread.
  std::string http_get_text(const std::string& url, c_request_stop& stop) const;

  // Synchronous form POST ("application/x-www-form-urlencoded"), body sent as it is
  // (UTF-8); the reply is not read. Throws http_post_error when the request cannot be
  // made or the transfer fails.
  void http_post_form(const std::string& url, const std::string& body) const;

  // Queues a request for the HTTP worker and returns at once. Requests are served one
  // at a time in the order they were queued, whichever thread queued them.
  void post_http_request(std::string url, QObject* context, int kind) const;
  void post_http_request(http_request request) const;

  // Starts a thread that downloads job.url into job.path and returns at once.
  void download_to_file(download_job job) const;

 private:
  std::string get_text(const std::string& url, c_request_stop* stop) const;
};
