// Threads: each reply's content provider runs on the server thread of its connection and
// owns its copy of the body; nothing is shared between replies.
#include "test_switches.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>

#include "media_library.h"

namespace morvane_service {

namespace {

constexpr std::size_t huge_announced_length = std::size_t{1} << 40;

// Request handlers read it on their threads while a test may set it on its own.
std::mutex service_wide_mutex;
std::string service_wide_list;

std::string service_wide() {
  std::lock_guard lock(service_wide_mutex);
  return service_wide_list;
}

}  // namespace

test_switches test_switches::parse(std::string_view list) {
  test_switches switches;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const auto word = list.substr(0, comma);
    if (word.starts_with("slow:")) {
      const auto digits = word.substr(5);
      std::from_chars(digits.data(), digits.data() + digits.size(), switches.slow_ms);
    }
    if (word.starts_with("cut_at:")) {
      const auto digits = word.substr(7);
      std::from_chars(digits.data(), digits.data() + digits.size(), switches.cut_at);
      switches.cut = true;
    }
    if (word.starts_with("pad_to:")) {
      const auto digits = word.substr(7);
      std::from_chars(digits.data(), digits.data() + digits.size(), switches.pad_to);
    }
    switches.cut = switches.cut || word == "cut";
    switches.no_length = switches.no_length || word == "no_length";
    switches.zero_byte = switches.zero_byte || word == "zero_byte";
    switches.huge_length = switches.huge_length || word == "huge_length";
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return switches;
}

test_switches test_switches::of(const httplib::Request& request) {
  auto list = request.get_param_value("morvane_test");
  if (list.empty()) list = request.get_header_value("X-Morvane-Test");
  if (list.empty()) list = service_wide();
  return parse(list);
}

void test_switches::set_service_wide(const std::string& list) {
  std::lock_guard lock(service_wide_mutex);
  service_wide_list = list;
}

void send_with_switches(httplib::Response& response, std::string body,
                        const std::string& content_type, const test_switches& switches) {
  if (switches.pad_to > 0 && body.size() < static_cast<std::size_t>(switches.pad_to)) {
    body.resize(static_cast<std::size_t>(switches.pad_to), ' ');
  }
  if (switches.zero_byte) body.insert(body.size() / 2, 1, '\0');
  const bool faulty =
      switches.slow_ms > 0 || switches.cut || switches.no_length || switches.huge_length;
  if (!faulty) {
    response.set_content(body, content_type);
    return;
  }
  auto shared = std::make_shared<std::string>(std::move(body));
  std::size_t sent = shared->size();
  if (switches.cut) {
    sent =
        switches.cut_at < 0 ? sent / 2 : std::min(sent, static_cast<std::size_t>(switches.cut_at));
  }
  auto provide = [shared, sent, switches](std::size_t offset, httplib::DataSink& sink) {
    if (offset == 0 && switches.slow_ms > 0 &&
        !wait_while_writable(
            std::chrono::steady_clock::now() + std::chrono::milliseconds(switches.slow_ms), sink)) {
      return false;
    }
    if (offset >= sent) {
      if (switches.no_length) sink.done();
      // A short reply under a longer announced length ends by closing the connection.
      return switches.no_length;
    }
    return sink.write(shared->data() + offset, sent - offset);
  };
  if (switches.no_length) {
    response.set_chunked_content_provider(
        content_type,
        [provide](std::size_t offset, httplib::DataSink& sink) { return provide(offset, sink); });
    return;
  }
  const auto announced = switches.huge_length ? huge_announced_length : shared->size();
  response.set_content_provider(
      announced, content_type, [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        return provide(offset, sink);
      });
}

}  // namespace morvane_service
