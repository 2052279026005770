#include "service/c_http_client.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "common/c_interface_thread_relay.h"
#include "service/c_content_length.h"
#include "service/c_curl_handle.h"
#include "service/c_download_thread.h"
#include "service/c_http_worker.h"
#include "service/c_request_stop.h"
#include "service/http_post_error.h"

namespace {

struct text_reply {
  c_content_length length;
  std::string body;
};

// Keeps at most the announced length; ending the transfer there (or at once when
// nothing was announced) is what makes a lying or absent Content-Length harmless.
std::size_t keep_announced_part(char* data, std::size_t size, std::size_t count, void* target) {
  auto* reply = static_cast<text_reply*>(target);
  const auto arrived = size * count;
  const auto announced = reply->length.value();
  const auto have = static_cast<std::int64_t>(reply->body.size());
  if (announced <= have) return 0;
  const auto take = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(arrived), announced - have));
  reply->body.append(data, take);
  return take == arrived ? arrived : 0;
}

std::size_t ignore_body(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

}  // namespace

std::string c_http_client::http_get_text(const std::string& url) const {
  return get_text(url, nullptr);
}

std::string c_http_client::http_get_text(const std::string& url, c_request_stop& stop) const {
  return get_text(url, &stop);
}

std::string c_http_client::get_text(const std::string& url, c_request_stop* stop) const {
  c_curl_handle request(url, c_curl_handle::purpose::text);
  text_reply reply;
  reply.length.attach(request.get());
  curl_easy_setopt(request.get(), CURLOPT_WRITEFUNCTION, &keep_announced_part);
  curl_easy_setopt(request.get(), CURLOPT_WRITEDATA, &reply);
  // Failures are not reported: the caller reads whatever arrived.
  if (stop == nullptr) {
    request.perform();
  } else if (stop->perform(request) == CURLE_ABORTED_BY_CALLBACK) {
    return "";
  }
  reply.body.resize(std::strlen(reply.body.c_str()));
  return reply.body;
}

void c_http_client::http_post_form(const std::string& url, const std::string& body) const {
  c_curl_handle request(url, c_curl_handle::purpose::text);
  curl_slist* headers =
      curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  curl_easy_setopt(request.get(), CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(request.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(request.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
  curl_easy_setopt(request.get(), CURLOPT_WRITEFUNCTION, &ignore_body);
  const auto result = request.perform();
  curl_slist_free_all(headers);
  if (result != CURLE_OK) {
    throw http_post_error("POST " + url + " failed: " + curl_easy_strerror(result));
  }
}

void c_http_client::post_http_request(std::string url, QObject* context, int kind) const {
  http_request request;
  request.kind = kind;
  request.url = std::move(url);
  request.context = context;
  post_http_request(std::move(request));
}

void c_http_client::post_http_request(http_request request) const {
  c_http_worker::instance().post(std::move(request));
}

void c_http_client::download_to_file(download_job job) const {
  // The relay is made on the calling (interface) thread before the download needs it.
  c_interface_thread_relay::instance();
  std::thread([job = std::move(job)]() mutable {
    c_download_thread download(std::move(job));
    download.run();
  }).detach();
}
