// Threads: this file runs on the HTTP worker thread, except post (any thread, through
// the queue's mutex) and the calls handed to the interface thread, which touch windows
// and play list controls only there and only while they exist.
#include "service/c_http_worker.h"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "common/address_text.h"
#include "common/c_interface_thread_relay.h"
#include "common/interface_thread_call.h"
#include "service/c_http_client.h"
#include "service/http_messages.h"
#include "service/http_worker.h"
#include "service/i_play_list_fill_state.h"
#include "service/i_server_reply_window.h"
#include "service/i_stream_reply_window.h"

namespace {

constexpr std::int32_t smallest_stream_size = 1024;
constexpr auto list_fill_poll = std::chrono::milliseconds(11);

// The size page's reply read as a C long; anything below 1024 (also no number) is 1024.
std::int32_t announced_stream_size(long size) {
  if (size < smallest_stream_size) return smallest_stream_size;
  if (size > std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(size);
}

// Whether the control has finished filling its last row: it is gone, empty, its last
// row has no record, or that record's album is resolved.
bool list_filled(const QPointer<QObject>& play_list) {
  bool filled = true;
  send_to_window<i_play_list_fill_state>(play_list, [&filled](i_play_list_fill_state& list) {
    if (list.item_count() == 0) return;
    const std::optional<int> resolved = list.last_item_album_resolved();
    filled = !resolved || *resolved != 0;
  });
  return filled;
}

// The owner of a window, looked up on the interface thread where it lives.
QPointer<QObject> owner_of(const QPointer<QObject>& window) {
  QPointer<QObject> owner;
  c_interface_thread_relay::instance().send([&window, &owner] {
    if (window) owner = window->parent();
  });
  return owner;
}

}  // namespace

void start_http_worker() {
  // Made here, on the interface thread, before the worker can hand it anything.
  c_interface_thread_relay::instance();
  c_http_worker::instance().start();
}

c_http_worker& c_http_worker::instance() {
  static auto* worker = new c_http_worker;
  return *worker;
}

void c_http_worker::post(http_request request) {
  queue_.push(std::move(request));
}

void c_http_worker::start() {
  std::call_once(started_, [this] { std::thread([this] { http_worker(); }).detach(); });
}

void c_http_worker::http_worker() {
  for (;;) {
    auto request = queue_.take();
    if (!request.url.empty()) serve(request);
    release_on_interface_thread(std::move(request));
  }
}

void c_http_worker::serve(const http_request& request) {
  switch (request.kind) {
    case http_request_kind::album_notice:
      c_http_client().http_get_text(request.url);
      break;
    case http_request_kind::play_notice:
      serve_play_notice(request);
      break;
    case http_request_kind::open_stream:
      serve_open_stream(request);
      break;
    case http_request_kind::server_lists:
      serve_with_reply(request, http_reply_message::server_lists);
      break;
    case http_request_kind::server_list_edit:
      serve_with_reply(request, http_reply_message::server_list_edit);
      break;
    case http_request_kind::server_list_items:
      serve_with_reply(request, http_reply_message::server_list_items);
      break;
    default:
      break;
  }
}

void c_http_worker::serve_play_notice(const http_request& request) {
  c_http_client().http_get_text(request.url);
  auto file_name = first_query_value(request.url);
  if (file_name.empty()) return;
  post_to_window<i_stream_reply_window>(
      request.context, [address = request.url,
                        file_name = std::move(file_name)](i_stream_reply_window& window) mutable {
        window.on_play_notice_done(std::move(address), std::move(file_name));
      });
}

// The stream first, then its size: the service may set what the size page reports when
// the stream request arrives.
void c_http_worker::serve_open_stream(const http_request& request) {
  const auto& context = request.stream;
  if (context && context->stream) context->stream->open_on_worker(context->stream_url);
  const long size = std::strtol(c_http_client().http_get_text(request.url).c_str(), nullptr, 10);
  if (!context) return;
  if (context->stream) {
    context->stream->announce_size(announced_stream_size(size), size >= smallest_stream_size);
  }
  post_to_window<i_stream_reply_window>(
      context->main_window, [](i_stream_reply_window& window) { window.on_stream_opened(); });
}

void c_http_worker::serve_with_reply(const http_request& request, int message) {
  const auto reply = c_http_client().http_get_text(request.url);
  if (message == http_reply_message::server_list_items) wait_until_list_filled(request);
  send_to_window<i_server_reply_window>(
      request.context,
      [message, &reply](i_server_reply_window& window) { window.on_server_reply(message, reply); });
}

// The list is the one the request names, or else the owner of the asking window, as a
// request posted with only a window and a kind has always meant.
void c_http_worker::wait_until_list_filled(const http_request& request) {
  const auto list = request.play_list ? request.play_list : owner_of(request.context);
  while (!list_filled(list)) std::this_thread::sleep_for(list_fill_poll);
  release_on_interface_thread(list);
}
