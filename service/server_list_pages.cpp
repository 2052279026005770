// Threads: handlers run on the server's worker threads; the lists live in one
// server_list_store, which locks, and the catalogue is fixed once listening.
#include "server_list_pages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "server_list_store.h"
#include "session_pages.h"
#include "test_switches.h"

namespace morvane_service {

namespace {

constexpr const char* text_type = "text/plain; charset=utf-8";
constexpr const char* record_separator = "||||||";
constexpr const char* field_separator = "``````";
constexpr const char* pages = "/web_software/";

using handler = std::function<std::string(const std::string& user, const httplib::Request&)>;

int number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::vector<std::string> pieces(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    out.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// The request's query exactly as sent, without the question mark.
std::string raw_query(const httplib::Request& request) {
  const auto mark = request.target.find('?');
  return mark == std::string::npos ? "" : request.target.substr(mark + 1);
}

std::string joined(const std::vector<std::string>& records) {
  std::string text;
  for (const auto& record : records) text += (text.empty() ? "" : record_separator) + record;
  return text;
}

// The music id the player uploads: the file name in lower case without ".mp3"/".wma".
std::string music_id_of(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string suffix : {".mp3", ".wma"}) {
    if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  }
  return name;
}

int album_number(const catalogue& tracks, const std::string& album) {
  std::vector<std::string> names;
  for (const auto& track : tracks.tracks()) {
    if (std::find(names.begin(), names.end(), track.album) == names.end()) {
      names.push_back(track.album);
    }
  }
  return static_cast<int>(std::find(names.begin(), names.end(), album) - names.begin()) + 1;
}

// The catalogue's tracks for the uploaded ids, in list order (the upload is newest
// first); ids the catalogue does not know are left out.
std::vector<server_list_item> uploaded_items(const catalogue& tracks, const std::string& ids) {
  std::vector<server_list_item> items;
  for (const auto& id : pieces(ids, '|')) {
    const auto found = std::find_if(tracks.tracks().begin(), tracks.tracks().end(),
                                    [&id](const auto& t) { return music_id_of(t.path) == id; });
    if (id.empty() || found == tracks.tracks().end()) continue;
    items.push_back(
        {found->title_en, found->path,
         "/web_client/album.aspx?&vid=" + std::to_string(album_number(tracks, found->album))});
  }
  std::reverse(items.begin(), items.end());
  return items;
}

std::string list_records(const server_list_store& store, const std::string& user) {
  std::vector<std::string> records;
  for (const auto& list : store.lists_of(user)) {
    records.push_back(std::to_string(list.id) + field_separator + list.name + field_separator +
                      list.created);
  }
  return joined(records);
}

std::string item_records(const server_list_store& store, const std::string& user, int id) {
  std::vector<std::string> records;
  for (const auto& item : store.items_of(user, id).value_or(std::vector<server_list_item>{})) {
    records.push_back(item.title + field_separator + item.music_address + field_separator +
                      item.album_address);
  }
  return joined(records);
}

// "?NAME" creates, "?NAME&0&ID" renames list ID.
std::string create_or_rename(server_list_store& store, const std::string& user,
                             const httplib::Request& request) {
  const auto parts = pieces(raw_query(request), '&');
  const std::string name = httplib::detail::decode_url(parts[0], false);
  if (parts.size() == 1) return store.create(user, name) ? "yes" : "no";
  if (parts.size() == 3 && parts[1] == "0") {
    return store.rename(user, number(parts[2]), name) ? "yes" : "no";
  }
  return "no";
}

std::string remove_lists(server_list_store& store, const std::string& user,
                         const httplib::Request& request) {
  std::vector<int> ids;
  for (const auto& id : pieces(request.get_param_value("v_ids"), '|')) {
    if (!id.empty()) ids.push_back(number(id));
  }
  store.remove(user, ids);
  return "ok";
}

void add_page(httplib::Server& server, service_state& state,
              const std::shared_ptr<server_list_store>& store, const std::string& page,
              handler reply) {
  server.Get(pages + page, [&state, store, reply = std::move(reply)](
                               const httplib::Request& request, httplib::Response& response) {
    store->note_request(request.target);
    const auto owner = session_of(state, request);
    send_with_switches(response, owner ? reply(owner->user_id, request) : std::string(), text_type,
                       test_switches::of(request));
  });
}

void add_save_page(httplib::Server& server, service_state& state,
                   const std::shared_ptr<server_list_store>& store) {
  server.Post(std::string(pages) + "play_list_save_play_items_by_xml.aspx",
              [&state, store](const httplib::Request& request, httplib::Response& response) {
                store->note_request(request.target + " " + request.body);
                test_switches faults;
                faults.cut = store->break_next_save.exchange(false);
                const auto owner = session_of(state, request);
                const auto mode = number(request.get_param_value("v_save_type_id")) == 1
                                      ? server_list_store::save_mode::overwrite
                                      : server_list_store::save_mode::append;
                const bool saved =
                    owner &&
                    store->save(
                        owner->user_id, number(request.get_param_value("v_type_id")), mode,
                        uploaded_items(state.tracks, request.get_param_value("v_music_ids")));
                send_with_switches(response, saved ? "ok" : "no", text_type, faults);
              });
}

void add_test_pages(httplib::Server& server, const std::shared_ptr<server_list_store>& store) {
  server.Get("/test/server_lists/break_next_save",
             [store](const httplib::Request&, httplib::Response& response) {
               store->break_next_save = true;
               response.set_content("ok", text_type);
             });
  server.Get("/test/server_lists/requests",
             [store](const httplib::Request&, httplib::Response& response) {
               std::string text;
               for (const auto& target : store->requests()) text += target + "\n";
               response.set_content(text, text_type);
             });
}

}  // namespace

void register_server_list_pages(httplib::Server& server, service_state& state) {
  const auto store = std::make_shared<server_list_store>();
  add_page(server, state, store, "play_list_get_all_play_list_on_server.aspx",
           [store](const std::string& user, const httplib::Request&) {
             return list_records(*store, user);
           });
  add_page(server, state, store, "play_list_check_user_permission.aspx",
           [store](const std::string& user, const httplib::Request&) {
             return std::string(store->may_create(user) ? "ok" : "no");
           });
  add_page(server, state, store, "play_list_create_a_play_list_on_server.aspx",
           [store](const std::string& user, const httplib::Request& request) {
             return create_or_rename(*store, user, request);
           });
  add_page(server, state, store, "play_list_delx_a_play_list_on_server.aspx",
           [store](const std::string& user, const httplib::Request& request) {
             return remove_lists(*store, user, request);
           });
  add_page(server, state, store, "play_list_down_play_items.aspx",
           [store](const std::string& user, const httplib::Request& request) {
             return item_records(*store, user, number(request.get_param_value("v_play_list_id")));
           });
  add_page(server, state, store, "play_list_get_max_capacity_of_play_list.aspx",
           [](const std::string&, const httplib::Request&) {
             return std::to_string(server_list_store::capacity);
           });
  add_page(server, state, store, "play_list_current_have_the_number_of_music_items.aspx",
           [store](const std::string& user, const httplib::Request& request) {
             return std::to_string(store->room(user, number(request.get_param_value("v_pid"))));
           });
  add_save_page(server, state, store);
  add_test_pages(server, store);
}

}  // namespace morvane_service
