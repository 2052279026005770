// Threads: handlers run on the server's worker threads; the accounts live in one
// download_store, which locks, and the catalogue is fixed once listening.
#include "download_pages.h"

#include <charconv>
#include <functional>
#include <memory>
#include <string>

#include "download_store.h"
#include "session_pages.h"
#include "test_switches.h"

namespace morvane_service {

namespace {

constexpr const char* text_type = "text/plain; charset=utf-8";
constexpr const char* pages = "/web_software/";
constexpr const char* free_album = "Hill Songs 山之歌";
constexpr const char* closed_album = "Odd Files 怪文件";
constexpr int track_price = 2;

using handler = std::function<std::string(download_account&, const httplib::Request&)>;

int number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

const catalogue_track* track_named(const service_state& state, const std::string& file_name) {
  return file_name.empty() ? nullptr : state.tracks.find_file_name(file_name);
}

int price_of(const service_state& state, const std::string& file_name) {
  const auto* track = track_named(state, file_name);
  return track && track->album == free_album ? 0 : track_price;
}

std::string status(const service_state& state, download_account& account,
                   const httplib::Request& request) {
  switch (number(request.get_param_value("v_cmd"))) {
    case 0:
      return account.downloads_left > 0 ? "1" : "0";
    case 1:
      return account.points_service ? "1" : "0";
    case 2:
      return account.points >= price_of(state, account.last_track) ? "1" : "0";
    default:
      return "";
  }
}

void add_page(httplib::Server& server, service_state& state,
              const std::shared_ptr<download_store>& store, const std::string& page,
              handler reply) {
  server.Get(pages + page, [&state, store, reply = std::move(reply)](
                               const httplib::Request& request, httplib::Response& response) {
    store->note_request(request.target);
    const auto owner = session_of(state, request);
    std::string text;
    if (owner) {
      text = store->with_account(
          owner->user_id, [&](download_account& account) { return reply(account, request); });
    }
    send_with_switches(response, std::move(text), text_type, test_switches::of(request));
  });
}

void add_allowance_pages(httplib::Server& server, service_state& state,
                         const std::shared_ptr<download_store>& store) {
  add_page(server, state, store, "down_music_number_new_0.aspx",
           [](download_account& account, const httplib::Request&) {
             return account.allowance_left > 0 ? std::to_string(account.allowance_left)
                                               : std::string(allowance_exhausted_marker);
           });
  add_page(server, state, store, "down_music_number_new.aspx",
           [](download_account& account, const httplib::Request&) {
             if (account.allowance_left > 0) --account.allowance_left;
             if (account.downloads_left > 0) --account.downloads_left;
             return std::string("ok");
           });
  add_page(server, state, store, "get_morvane_status.aspx",
           [&state](download_account& account, const httplib::Request& request) {
             return status(state, account, request);
           });
}

void add_points_pages(httplib::Server& server, service_state& state,
                      const std::shared_ptr<download_store>& store) {
  add_page(server, state, store, "open_my_service.aspx",
           [](download_account& account, const httplib::Request&) {
             account.points_service = account.points_service || account.points > 0;
             return std::string(account.points_service ? "1" : "0");
           });
  add_page(server, state, store, "is_down_music_free.aspx",
           [&state](download_account& account, const httplib::Request& request) {
             account.last_track = request.get_param_value("v_file_name");
             return std::string(price_of(state, account.last_track) == 0 ? "1" : "0");
           });
  add_page(server, state, store, "down_music_album_can_be_down_now.aspx",
           [&state](download_account& account, const httplib::Request& request) {
             account.last_track = request.get_param_value("v_m_id");
             const auto* track = track_named(state, account.last_track);
             return std::string(track && track->album == closed_album ? "no" : "yes");
           });
  add_page(server, state, store, "down_music_one_music_value.aspx",
           [&state](download_account& account, const httplib::Request&) {
             return std::to_string(price_of(state, account.last_track));
           });
  add_page(server, state, store, "down_music_number_consume_JF.aspx",
           [&state](download_account& account, const httplib::Request& request) {
             account.points -= price_of(state, request.get_param_value("v_file_name"));
             return std::string("ok");
           });
}

void set_account(download_account& account, const httplib::Request& request) {
  if (request.has_param("v_allowance")) {
    account.allowance_left = number(request.get_param_value("v_allowance"));
  }
  if (request.has_param("v_downloads")) {
    account.downloads_left = number(request.get_param_value("v_downloads"));
  }
  if (request.has_param("v_points")) account.points = number(request.get_param_value("v_points"));
  if (request.has_param("v_points_service")) {
    account.points_service = request.get_param_value("v_points_service") == "1";
  }
}

void add_test_pages(httplib::Server& server, service_state& state,
                    const std::shared_ptr<download_store>& store) {
  server.Get("/test/downloads/set",
             [&state, store](const httplib::Request& request, httplib::Response& response) {
               const auto owner = session_of(state, request);
               if (owner) {
                 store->with_account(owner->user_id, [&request](download_account& account) {
                   set_account(account, request);
                 });
               }
               response.set_content(owner ? "ok" : "no", text_type);
             });
  server.Get("/test/downloads/requests",
             [store](const httplib::Request&, httplib::Response& response) {
               std::string text;
               for (const auto& target : store->requests()) text += target + "\n";
               response.set_content(text, text_type);
             });
}

}  // namespace

void register_download_pages(httplib::Server& server, service_state& state) {
  const auto store = std::make_shared<download_store>();
  add_allowance_pages(server, state, store);
  add_points_pages(server, state, store);
  add_test_pages(server, state, store);
}

}  // namespace morvane_service
