#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace morvane_service {

// One track kept in a server play list, as the player downloads it again.
struct server_list_item {
  std::string title;
  std::string music_address;  // relative to the media library, as the player stores it
  std::string album_address;
};

struct server_list {
  int id = 0;
  std::string name;
  std::string created;  // display text
  std::vector<server_list_item> items;
};

// The play lists users keep on the service, per user id. Request handlers run on the
// server's worker threads, so every access goes through the mutex.
class server_list_store {
 public:
  // The permission rule: a user may keep this many lists.
  static constexpr std::size_t most_lists = 3;
  // The most items one list may hold.
  static constexpr std::size_t capacity = 50;
  enum class save_mode { overwrite = 1, append = 2 };

  std::vector<server_list> lists_of(const std::string& user) const;
  bool may_create(const std::string& user) const;
  // False when the user may keep no more lists or the name is empty.
  bool create(const std::string& user, const std::string& name);
  // False when the user has no list with this id or the name is empty.
  bool rename(const std::string& user, int id, const std::string& name);
  void remove(const std::string& user, const std::vector<int>& ids);
  std::optional<std::vector<server_list_item>> items_of(const std::string& user, int id) const;
  // Items the list can still take; 0 for a list the user does not have.
  std::size_t room(const std::string& user, int id) const;
  // False (nothing changed) for a list the user does not have or more items than fit.
  bool save(const std::string& user, int id, save_mode mode,
            const std::vector<server_list_item>& items);

  // Tests: the next save is answered with a broken connection.
  std::atomic<bool> break_next_save{false};
  // Tests: every address asked of the server list pages, in arrival order.
  void note_request(const std::string& target);
  std::vector<std::string> requests() const;

 private:
  server_list* find(const std::string& user, int id);
  const server_list* find(const std::string& user, int id) const;

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<server_list>> lists_;
  int next_id_ = 1;
  std::vector<std::string> requests_;
};

}  // namespace morvane_service
