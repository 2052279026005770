#include "playlists/c_album_name_worker.h"

#include "common/address_text.h"
#include "common/interface_thread_call.h"
#include "playlists/c_list_ctrl_ex.h"
#include "playlists/payload_separators.h"
#include "service/c_http_client.h"
#include "service/service_endpoints.h"

namespace {

constexpr int album_detail_entry = 29;

}  // namespace

c_album_name_worker::c_album_name_worker(c_list_ctrl_ex& list) : list_(&list) {}

c_album_name_worker::~c_album_name_worker() {
  stop();
}

void c_album_name_worker::start() {
  if (running()) return;
  thread_ = std::thread([state = state_, list = list_] { run(state, list); });
}

void c_album_name_worker::enqueue(const std::vector<std::shared_ptr<play_item>>& records) {
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& item : records) state_->queue.push_back(item);
  }
  state_->wake.notify_one();
}

void c_album_name_worker::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->queue.clear();
  }
  state_->wake.notify_one();
  state_->request_stop.raise();
  if (thread_.joinable()) thread_.join();
}

std::string c_album_name_worker::album_name_of(const std::string& album_url, c_request_stop& stop) {
  std::vector<std::string> pieces;
  split_text(album_url, "&", pieces);
  if (pieces.size() < 2) return "";
  const std::string reply =
      c_http_client().http_get_text(get_service_url(album_detail_entry) + "?" + pieces[1], stop);
  split_text(reply, record_separator, pieces);
  return pieces.empty() ? "" : pieces[0];
}

std::shared_ptr<play_item> c_album_name_worker::next_record(shared_state& state) {
  std::unique_lock lock(state.mutex);
  while (true) {
    state.wake.wait(lock, [&state] { return state.stopping || !state.queue.empty(); });
    if (state.stopping) return nullptr;
    std::shared_ptr<play_item> item = state.queue.front().lock();
    state.queue.pop_front();
    if (item) return item;
  }
}

void c_album_name_worker::run(const std::shared_ptr<shared_state>& state,
                              const QPointer<QObject>& list) {
  while (std::shared_ptr<play_item> item = next_record(*state)) {
    std::string name = album_name_of(item->album_url, state->request_stop);
    if (state->request_stop.raised()) return;
    post_to_window<c_list_ctrl_ex>(list, [item, name = std::move(name)](c_list_ctrl_ex& target) {
      target.take_album_name(item, name);
    });
  }
}
