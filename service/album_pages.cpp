#include "album_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace morvane_service {

namespace {

constexpr int largest_picture = 512;

void put_u32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void put_u16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

// A square 24-bit bitmap in one colour of the album's id, with a light border.
std::string album_picture(int album_id, int size) {
  const std::uint32_t row_bytes = (static_cast<std::uint32_t>(size) * 3 + 3) / 4 * 4;
  const std::uint32_t pixel_bytes = row_bytes * static_cast<std::uint32_t>(size);
  std::string bmp = "BM";
  put_u32(bmp, 54 + pixel_bytes);
  put_u32(bmp, 0);
  put_u32(bmp, 54);
  put_u32(bmp, 40);
  put_u32(bmp, static_cast<std::uint32_t>(size));
  put_u32(bmp, static_cast<std::uint32_t>(size));
  put_u16(bmp, 1);
  put_u16(bmp, 24);
  for (int i = 0; i < 6; ++i) put_u32(bmp, 0);
  const auto blue = static_cast<char>(60 + album_id * 37 % 160);
  const auto green = static_cast<char>(40 + album_id * 71 % 120);
  const auto red = static_cast<char>(120 + album_id * 23 % 100);
  for (int y = 0; y < size; ++y) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      const bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
      row += border ? '\xee' : blue;
      row += border ? '\xee' : green;
      row += border ? '\xee' : red;
    }
    row.resize(row_bytes, '\0');
    bmp += row;
  }
  return bmp;
}

int int_param(const httplib::Request& request, const char* key, int fallback) {
  const std::string text = request.get_param_value(key);
  return text.empty() ? fallback : std::atoi(text.c_str());
}

}  // namespace

void register_album_pages(httplib::Server& server, service_state& state) {
  server.Get(R"(/+web_software/get_album_picture\.aspx)",
             [&state](const httplib::Request& request, httplib::Response& response) {
               state.album_requests.add(request.target);
               const int size = std::clamp(int_param(request, "vsize", 40), 1, largest_picture);
               response.set_content(album_picture(int_param(request, "vid", 0), size), "image/bmp");
             });
  server.Get(R"(/+web_software/user_current_playing_album\.aspx)",
             [&state](const httplib::Request& request, httplib::Response& response) {
               state.album_requests.add(request.target);
               response.set_content("1", "text/plain");
             });
}

}  // namespace morvane_service
