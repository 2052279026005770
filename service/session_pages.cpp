// Threads: handlers run on the server's worker threads; sessions are read and changed
// only through session_store, which locks; the catalogue is fixed once listening.
#include "session_pages.h"

#include <cstdio>
#include <string>

#include "media_library.h"
#include "test_switches.h"

namespace morvane_service {

namespace {

constexpr const char* text_type = "text/plain; charset=utf-8";

void reply_text(const httplib::Request& request, httplib::Response& response, std::string text) {
  send_with_switches(response, std::move(text), text_type, test_switches::of(request));
}

// Remembers the announced track as the session's current file: "ok", "no" when there
// is no session or no such track, and nothing when the user id is not the session's.
std::string note_current_file(service_state& state, const httplib::Request& request) {
  const auto token = session_store::token_in_cookie_header(request.get_header_value("Cookie"));
  const auto owner = state.sessions.find(token);
  const auto* track = state.tracks.find_file_name(request.get_param_value("v_file_name"));
  if (!owner || !track) return "no";
  if (const auto user_id = request.get_param_value("v_user_id"); user_id != owner->user_id) {
    log_refusal("play notice with v_user_id \"" + user_id + "\" for user " + owner->user_id);
    return "";
  }
  const bool noted = state.sessions.update(token, [track](session& live) {
    live.current_file = track->path;
    live.stream_requested = false;
  });
  return noted ? "ok" : "no";
}

// The current file's size, once its stream has been asked for; "0" before.
std::string current_file_size(const service_state& state, const httplib::Request& request) {
  if (state.switches.no_size) return "";
  const auto owner = session_of(state, request);
  const auto file = owner ? current_media_file(state, *owner) : std::nullopt;
  if (file && !owner->stream_requested) {
    log_refusal("size of " + owner->current_file + " asked before its stream");
    return "0";
  }
  return std::to_string(file ? file->size : 0);
}

}  // namespace

void log_refusal(const std::string& what) {
  std::fprintf(stderr, "morvane-service: refused: %s\n", what.c_str());
}

std::optional<session> session_of(const service_state& state, const httplib::Request& request) {
  return state.sessions.find(
      session_store::token_in_cookie_header(request.get_header_value("Cookie")));
}

std::optional<media_file> current_media_file(const service_state& state, const session& owner) {
  if (owner.current_file.empty()) return std::nullopt;
  return library_file(state, owner.current_file);
}

void register_session_pages(httplib::Server& server, service_state& state) {
  // The player asks for it with two leading slashes (entry 4 already ends in one).
  server.Get(R"(/+web_software/get_user_uuid\.aspx)",
             [&state](const httplib::Request& request, httplib::Response& response) {
               const auto owner = session_of(state, request);
               reply_text(request, response, owner ? owner->uuid : std::string());
             });

  server.Get("/web_software/media_player_current_play_file.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               reply_text(request, response, note_current_file(state, request));
             });

  server.Get("/web_software/get_music_file_size.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               reply_text(request, response, current_file_size(state, request));
             });
}

}  // namespace morvane_service
