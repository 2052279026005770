#include "playback/media_time_text.h"

#include <cstdio>

namespace {

constexpr std::uint64_t units_per_second = 10'000'000;

std::string clock_text(std::uint64_t seconds) {
  char text[48];
  if (seconds / 3600 > 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds % 3600 / 60),
                  static_cast<unsigned long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%02llu:%02llu",
                  static_cast<unsigned long long>(seconds % 3600 / 60),
                  static_cast<unsigned long long>(seconds % 60));
  }
  return text;
}

}  // namespace

std::string media_time_text(std::uint64_t position, std::uint64_t duration) {
  return clock_text(position / units_per_second) + " / " + clock_text(duration / units_per_second) +
         " ";
}
