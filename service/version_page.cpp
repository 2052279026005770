#include "version_page.h"

#include <string>

namespace morvane_service {

void register_version_page(httplib::Server& server, service_state& state) {
  auto reply = [&state](const httplib::Request&, httplib::Response& response) {
    ++state.version_requests;
    const std::string build = std::to_string(state.latest_build.load());
    response.set_content("岚屿有新版本(build " + build + ")了,现在升级吗?||||||" + build,
                         "text/plain; charset=utf-8");
  };
  // The player composes the address from the root address of the service and the page's
  // path, so it asks with a doubled slash; a web server takes both.
  server.Get(R"(/+web_software/get_last_version\.aspx)", reply);
}

}  // namespace morvane_service
