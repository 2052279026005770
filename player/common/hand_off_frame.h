#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>

// One hand-off as it goes over the player's marker socket: the text's length in four
// bytes, least significant first, then the text. Header-only, since the browser-side
// component sends it without linking the player's libraries.
inline QByteArray hand_off_frame(const std::string& text) {
  QByteArray frame(4, '\0');
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
  frame.append(text.data(), static_cast<qsizetype>(text.size()));
  return frame;
}
