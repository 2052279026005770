#pragma once

#include <cstdint>
#include <string>

// One hand-off as it goes over the player's marker socket: the text's length in four
// bytes, least significant first, then the text. Header-only and free of Qt, since the
// browser-side component and the program's launcher send it without the player's
// libraries.
inline std::string hand_off_frame(const std::string& text) {
  std::string frame(4, '\0');
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  frame += text;
  return frame;
}
