#pragma once

#include <httplib.h>

namespace morvane_service {

// Pages that only tests ask for, each honouring the test switches:
//   /test/reply?v_body=TEXT   replies TEXT
//   /test/bytes?v_size=N      replies N bytes (at most 64 MiB) of a fixed pattern
//   /test/cookie              replies the request's Cookie header
void register_test_pages(httplib::Server& server);

}  // namespace morvane_service
