#include "media_library.h"

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <system_error>
#include <thread>

namespace morvane_service {

namespace {

using clock_type = std::chrono::steady_clock;

std::string media_type(const std::filesystem::path& file) {
  auto ending = file.extension().string();
  if (ending == ".wma") return "audio/x-ms-wma";
  if (ending == ".mp3") return "audio/mpeg";
  return "application/octet-stream";
}

std::int64_t query_number(const httplib::Request& request, const char* key, std::int64_t fallback) {
  if (!request.has_param(key)) return fallback;
  return std::strtoll(request.get_param_value(key).c_str(), nullptr, 10);
}

}  // namespace

transfer_plan plan_for(const httplib::Request& request, const service_state& state,
                       const std::string& relative, std::uintmax_t size) {
  transfer_plan plan;
  bool throttle = query_number(request, "throttle", state.switches.throttle ? 1 : 0) != 0;
  const auto* track = state.tracks.find(relative);
  if (throttle && track && track->seconds > 0) {
    plan.bytes_per_second = static_cast<double>(size) / track->seconds;
  }
  plan.stall_seconds =
      static_cast<int>(query_number(request, "stall", state.switches.stall_seconds));
  plan.stall_at = query_number(request, "stall_at", state.switches.stall_at);
  plan.stall_once = state.switches.stall_once;
  plan.cut_after = query_number(request, "cut", state.switches.cut_after);
  return plan;
}

bool wait_while_writable(clock_type::time_point until, httplib::DataSink& sink) {
  while (clock_type::now() < until) {
    if (!sink.is_writable()) return false;
    auto step =
        std::min<clock_type::duration>(until - clock_type::now(), std::chrono::milliseconds(20));
    std::this_thread::sleep_for(step);
  }
  return true;
}

// Streams the file in pieces so a long track never sits whole in memory.
void send_media_file(const std::filesystem::path& file, std::uintmax_t size,
                     httplib::Response& response, transfer_plan plan) {
  if (size == 0) {
    // A provider of no length would be sent without any Content-Length.
    response.set_content("", media_type(file));
    return;
  }
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  auto started = clock_type::now();
  auto stalled = std::make_shared<bool>(false);
  auto first = std::make_shared<std::int64_t>(-1);
  response.set_content_provider(
      static_cast<std::size_t>(size), media_type(file),
      [in, plan, started, stalled, first](std::size_t offset, std::size_t length,
                                          httplib::DataSink& sink) {
        std::array<char, 64 * 1024> piece;
        std::size_t wanted = std::min(length, piece.size());
        if (plan.bytes_per_second > 0) {
          wanted = std::min<std::size_t>(wanted, 4096);
          auto due = started +
                     std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(
                         static_cast<double>(offset) / plan.bytes_per_second - 1.0));
          if (!wait_while_writable(due, sink)) return false;
        }
        auto at = static_cast<std::int64_t>(offset);
        if (*first < 0) *first = at;
        if (plan.stall_once && *first >= plan.stall_at) *stalled = true;
        if (plan.stall_seconds > 0 && !*stalled && at >= plan.stall_at) {
          *stalled = true;
          if (!wait_while_writable(clock_type::now() + std::chrono::seconds(plan.stall_seconds),
                                   sink)) {
            return false;
          }
        }
        if (plan.stall_seconds > 0 && !*stalled &&
            at + static_cast<std::int64_t>(wanted) > plan.stall_at) {
          wanted = static_cast<std::size_t>(plan.stall_at - at);
        }
        if (plan.cut_after >= 0) {
          if (at >= plan.cut_after) return false;
          wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(plan.cut_after - at));
        }
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(piece.data(), static_cast<std::streamsize>(wanted));
        auto got = in->gcount();
        if (got <= 0) return false;
        return sink.write(piece.data(), static_cast<std::size_t>(got));
      });
}

std::optional<std::filesystem::path> media_file_inside(const std::filesystem::path& root,
                                                       std::string_view relative) {
  std::filesystem::path wanted(relative);
  if (relative.empty() || wanted.is_absolute()) return std::nullopt;
  for (const auto& part : wanted) {
    if (part == "..") return std::nullopt;
  }
  std::error_code error;
  auto real_root = std::filesystem::canonical(root, error);
  if (error) return std::nullopt;
  auto real_file = std::filesystem::canonical(real_root / wanted, error);
  if (error || !std::filesystem::is_regular_file(real_file, error)) return std::nullopt;
  auto [root_end, unused] = std::mismatch(real_root.begin(), real_root.end(), real_file.begin());
  if (root_end != real_root.end()) return std::nullopt;
  return real_file;
}

std::optional<media_file> library_file(const service_state& state, std::string_view relative) {
  auto file = media_file_inside(state.data_dir / "media.lib", relative);
  if (!file) return std::nullopt;
  std::error_code error;
  auto size = std::filesystem::file_size(*file, error);
  if (error) return std::nullopt;
  return media_file{*file, size};
}

void register_media_library(httplib::Server& server, service_state& state) {
  server.Get(R"(/media\.lib/(.+))",
             [&state](const httplib::Request& request, httplib::Response& response) {
               auto relative = request.matches[1].str();
               auto file = library_file(state, relative);
               if (!file) {
                 response.status = 404;
                 response.set_content("not found", "text/plain");
                 return;
               }
               send_media_file(file->path, file->size, response,
                               plan_for(request, state, relative, file->size));
             });
}

}  // namespace morvane_service
