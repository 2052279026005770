// Threads: handlers run on the server's worker threads; they only read the catalogue,
// which is fixed once listening, and sessions through session_store, which locks.
#include "track_detail_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "session_pages.h"
#include "test_switches.h"

namespace morvane_service {

namespace {

constexpr const char* text_type = "text/plain; charset=utf-8";

void reply_text(const httplib::Request& request, httplib::Response& response, std::string text) {
  send_with_switches(response, std::move(text), text_type, test_switches::of(request));
}

std::string album_detail(const service_state& state, const std::string& number) {
  const auto names = state.tracks.album_names();
  size_t index = 0;
  for (const auto& name : names) {
    ++index;
    if (std::to_string(index) != number) continue;
    int seconds = 0;
    for (const auto& track : state.tracks.tracks()) {
      if (track.album == name) seconds += track.seconds;
    }
    return name + record_separator + std::to_string(seconds);
  }
  return "";
}

std::string music_title(const service_state& state, const std::string& music_id) {
  const auto* track = state.tracks.find_file_name(music_id);
  return track ? track->title_en + record_separator + track->title_zh : "";
}

std::string download_address(const service_state& state, const httplib::Request& request) {
  const auto owner = session_of(state, request);
  const auto* track = state.tracks.find_file_name(request.get_param_value("v_music_id"));
  if (!owner || !track || owner->user_id != request.get_param_value("v_user_id") ||
      owner->uuid != request.get_param_value("v_uuid")) {
    return "";
  }
  return "http://" + request.get_header_value("Host") + "/media.lib/" + track->path;
}

}  // namespace

void register_track_detail_pages(httplib::Server& server, service_state& state) {
  server.Get("/web_software/music_item_get_album_detail_and_duration.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               reply_text(request, response, album_detail(state, request.get_param_value("vid")));
             });
  server.Get("/web_software/down_music_get_music_title.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               reply_text(request, response,
                          music_title(state, request.get_param_value("v_music_id")));
             });
  server.Get("/web_software/down_music_url.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               reply_text(request, response, download_address(state, request));
             });
}

}  // namespace morvane_service
