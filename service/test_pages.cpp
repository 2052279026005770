#include "test_pages.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "test_switches.h"

namespace morvane_service {

namespace {

constexpr const char* text_type = "text/plain; charset=utf-8";
constexpr std::size_t largest_pattern = std::size_t{64} << 20;

// Byte i is i mod 251, so a test can check every byte that arrived.
std::string byte_pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

std::size_t requested_size(const httplib::Request& request) {
  const auto text = request.get_param_value("v_size");
  std::size_t size = 0;
  std::from_chars(text.data(), text.data() + text.size(), size);
  return std::min(size, largest_pattern);
}

}  // namespace

void register_test_pages(httplib::Server& server) {
  server.Get("/test/reply", [](const httplib::Request& request, httplib::Response& response) {
    send_with_switches(response, request.get_param_value("v_body"), text_type,
                       test_switches::of(request));
  });

  server.Get("/test/bytes", [](const httplib::Request& request, httplib::Response& response) {
    send_with_switches(response, byte_pattern(requested_size(request)), "application/octet-stream",
                       test_switches::of(request));
  });

  // The request target exactly as it came on the wire, before any decoding.
  server.Get("/test/target", [](const httplib::Request& request, httplib::Response& response) {
    send_with_switches(response, request.target, text_type, test_switches::of(request));
  });

  server.Get("/test/cookie", [](const httplib::Request& request, httplib::Response& response) {
    send_with_switches(response, request.get_header_value("Cookie"), text_type,
                       test_switches::of(request));
  });
}

}  // namespace morvane_service
