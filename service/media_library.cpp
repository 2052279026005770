#include "media_library.h"

#include <array>
#include <fstream>
#include <memory>
#include <system_error>

namespace morvane_service {

namespace {

std::string media_type(const std::filesystem::path& file) {
  auto ending = file.extension().string();
  if (ending == ".wma") return "audio/x-ms-wma";
  if (ending == ".mp3") return "audio/mpeg";
  return "application/octet-stream";
}

}  // namespace

// Streams the file in pieces so a long track never sits whole in memory.
void send_media_file(const std::filesystem::path& file, std::uintmax_t size,
                     httplib::Response& response) {
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  response.set_content_provider(
      static_cast<std::size_t>(size), media_type(file),
      [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::array<char, 64 * 1024> piece;
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(piece.data(), static_cast<std::streamsize>(std::min(length, piece.size())));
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

void register_media_library(httplib::Server& server, service_state& state) {
  server.Get(R"(/media\.lib/(.+))", [&state](const httplib::Request& request,
                                             httplib::Response& response) {
    auto file = media_file_inside(state.data_dir / "media.lib", request.matches[1].str());
    std::error_code error;
    auto size = file ? std::filesystem::file_size(*file, error) : 0;
    if (!file || error) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    send_media_file(*file, size, response);
  });
}

}  // namespace morvane_service
