#include "stream_page.h"

#include "media_library.h"
#include "session_pages.h"

namespace morvane_service {

namespace {

std::string file_name_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The query values that must be the session's: file name, user id and uuid.
std::string wrong_value(const session& owner, const httplib::Request& request) {
  const struct {
    const char* key;
    std::string expected;
  } checks[] = {{"v_file_name", file_name_of(owner.current_file)},
                {"vuserid", owner.user_id},
                {"vuuid", owner.uuid}};
  for (const auto& check : checks) {
    if (request.get_param_value(check.key) != check.expected) {
      return std::string(check.key) + " \"" + request.get_param_value(check.key) + "\"";
    }
  }
  return {};
}

void serve_current_file(service_state& state, const httplib::Request& request,
                        httplib::Response& response) {
  const auto owner = session_of(state, request);
  const auto file = owner ? current_media_file(state, *owner) : std::nullopt;
  if (!file) {
    response.status = 404;
    response.set_content("no current file", "text/plain");
    return;
  }
  if (const auto wrong = wrong_value(*owner, request); !wrong.empty()) {
    log_refusal("stream with " + wrong + " for user " + owner->user_id);
    response.set_content("", "text/plain");
    return;
  }
  state.sessions.update(session_store::token_in_cookie_header(request.get_header_value("Cookie")),
                        [](session& live) { live.stream_requested = true; });
  state.stream_ranges.add(request.get_header_value("Range"));
  send_media_file(file->path, file->size, response,
                  plan_for(request, state, owner->current_file, file->size));
}

}  // namespace

void register_stream_page(httplib::Server& server, service_state& state) {
  server.Get("/web_software/media_player_current_play_file_redirect.aspx",
             [&state](const httplib::Request& request, httplib::Response& response) {
               serve_current_file(state, request, response);
             });
}

}  // namespace morvane_service
