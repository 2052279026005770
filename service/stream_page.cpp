#include "stream_page.h"

#include "media_library.h"
#include "session_pages.h"

namespace morvane_service {

namespace {

void serve_current_file(const service_state& state, const httplib::Request& request,
                        httplib::Response& response) {
  const auto owner = session_of(state, request);
  const auto file = owner ? current_media_file(state, *owner) : std::nullopt;
  if (!file) {
    response.status = 404;
    response.set_content("no current file", "text/plain");
    return;
  }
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
