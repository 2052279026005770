#include "server_list_store.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace morvane_service {

namespace {

std::string now_text() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts);
  return text;
}

}  // namespace

std::vector<server_list> server_list_store::lists_of(const std::string& user) const {
  std::lock_guard lock(mutex_);
  const auto found = lists_.find(user);
  return found == lists_.end() ? std::vector<server_list>{} : found->second;
}

bool server_list_store::may_create(const std::string& user) const {
  std::lock_guard lock(mutex_);
  const auto found = lists_.find(user);
  return found == lists_.end() || found->second.size() < most_lists;
}

bool server_list_store::create(const std::string& user, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto& lists = lists_[user];
  if (name.empty() || lists.size() >= most_lists) return false;
  lists.push_back({next_id_++, name, now_text(), {}});
  return true;
}

bool server_list_store::rename(const std::string& user, int id, const std::string& name) {
  std::lock_guard lock(mutex_);
  auto* list = find(user, id);
  if (!list || name.empty()) return false;
  list->name = name;
  return true;
}

void server_list_store::remove(const std::string& user, const std::vector<int>& ids) {
  std::lock_guard lock(mutex_);
  auto& lists = lists_[user];
  std::erase_if(lists, [&ids](const server_list& list) {
    return std::find(ids.begin(), ids.end(), list.id) != ids.end();
  });
}

std::optional<std::vector<server_list_item>> server_list_store::items_of(const std::string& user,
                                                                         int id) const {
  std::lock_guard lock(mutex_);
  const auto* list = find(user, id);
  if (!list) return std::nullopt;
  return list->items;
}

std::size_t server_list_store::room(const std::string& user, int id) const {
  std::lock_guard lock(mutex_);
  const auto* list = find(user, id);
  return list ? capacity - list->items.size() : 0;
}

bool server_list_store::save(const std::string& user, int id, save_mode mode,
                             const std::vector<server_list_item>& items) {
  std::lock_guard lock(mutex_);
  auto* list = find(user, id);
  if (!list) return false;
  const std::size_t kept = mode == save_mode::overwrite ? 0 : list->items.size();
  if (kept + items.size() > capacity) return false;
  list->items.resize(kept);
  list->items.insert(list->items.end(), items.begin(), items.end());
  return true;
}

void server_list_store::note_request(const std::string& target) {
  std::lock_guard lock(mutex_);
  requests_.push_back(target);
}

std::vector<std::string> server_list_store::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

server_list* server_list_store::find(const std::string& user, int id) {
  const auto found = lists_.find(user);
  if (found == lists_.end()) return nullptr;
  for (auto& list : found->second) {
    if (list.id == id) return &list;
  }
  return nullptr;
}

const server_list* server_list_store::find(const std::string& user, int id) const {
  return const_cast<server_list_store*>(this)->find(user, id);
}

}  // namespace morvane_service
