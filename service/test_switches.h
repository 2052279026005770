#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

namespace morvane_service {

// Faults a test can ask of a reply, so the player's failure paths can be reached over
// a real connection. Given as a comma-separated list in the query key "morvane_test"
// or the request header "X-Morvane-Test", for example "slow:2000,cut":
//   slow:MS      headers at once, the body only after MS milliseconds
//   cut          announce the whole length, send half the body, close the connection
//   cut_at:N     the same, after N bytes
//   no_length    send the body without a Content-Length (chunked)
//   zero_byte    put a zero byte in the middle of the body
//   huge_length  announce a length of 1 TiB, send the body, close the connection
//   pad_to:N     fill the body up to N bytes with blanks (a reply of that size)
// A list set service-wide (set_service_wide, from the program's options) applies to
// every request that names none of its own.
struct test_switches {
  int slow_ms = 0;
  bool cut = false;
  // Bytes sent before the cut; -1: half the body.
  long long cut_at = -1;
  bool no_length = false;
  bool zero_byte = false;
  bool huge_length = false;
  long long pad_to = 0;

  static test_switches parse(std::string_view list);
  static test_switches of(const httplib::Request& request);
  static void set_service_wide(const std::string& list);
};

// Sends body as the reply, with the faults the switches ask for.
void send_with_switches(httplib::Response& response, std::string body,
                        const std::string& content_type, const test_switches& switches);

}  // namespace morvane_service
