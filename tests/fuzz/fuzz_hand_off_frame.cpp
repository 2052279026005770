#include <algorithm>
#include <cstdint>
#include <string>

#include "common/c_hand_off_frame_reader.h"
#include "fuzz_entries.h"

namespace {

// Small, so that frames over the limit are within the fuzzer's reach.
constexpr std::uint32_t max_payload = 300;
constexpr std::size_t length_bytes = c_hand_off_frame_reader::length_bytes;

struct outcome {
  c_hand_off_frame_reader::state state;
  std::string payload;
};

// What the reader must make of the whole stream, however it arrives: the length,
// least significant byte first, then exactly that many bytes.
outcome expected(std::string_view stream) {
  using state = c_hand_off_frame_reader::state;
  if (stream.size() < length_bytes) return {state::incomplete, {}};
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < length_bytes; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(stream[i])) << (8 * i);
  }
  if (length > max_payload) return {state::refused, {}};
  const std::size_t frame = length_bytes + length;
  if (stream.size() < frame) return {state::incomplete, {}};
  if (stream.size() > frame) return {state::refused, {}};
  return {state::complete, std::string(stream.substr(length_bytes))};
}

}  // namespace

// The first byte is the size of the pieces the stream arrives in (0: all at once); the
// rest is what a sender wrote to the hand-off socket.
bool fuzz_hand_off_frame(std::string_view input) {
  if (input.empty()) return true;
  const std::size_t piece = static_cast<unsigned char>(input[0]);
  const std::string_view stream = input.substr(1);
  c_hand_off_frame_reader reader(max_payload);
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t size = piece == 0 ? stream.size() : std::min(piece, stream.size() - at);
    reader.take(stream.substr(at, size));
    at += size;
    if (reader.taken() > length_bytes + max_payload + 1) return false;
    if ((reader.room() == 0) != (reader.current() == c_hand_off_frame_reader::state::refused)) {
      return false;
    }
  }
  const outcome want = expected(stream);
  return reader.current() == want.state && reader.payload() == want.payload &&
         (want.state != c_hand_off_frame_reader::state::refused) == reader.refusal().empty();
}
