#include "common/c_hand_off_frame_reader.h"

#include <algorithm>

c_hand_off_frame_reader::c_hand_off_frame_reader(std::uint32_t max_payload)
    : max_payload_(max_payload) {}

std::int64_t c_hand_off_frame_reader::frame_size() const {
  return static_cast<std::int64_t>(length_bytes) + std::max<std::int64_t>(announced_, 0);
}

std::size_t c_hand_off_frame_reader::room() const {
  if (state_ == state::refused) return 0;
  const std::int64_t end = announced_ < 0 ? static_cast<std::int64_t>(length_bytes) : frame_size();
  return static_cast<std::size_t>(end + 1 - static_cast<std::int64_t>(frame_.size()));
}

c_hand_off_frame_reader::state c_hand_off_frame_reader::take(std::string_view bytes) {
  while (!bytes.empty() && state_ != state::refused) {
    const std::size_t piece = std::min(room(), bytes.size());
    frame_.append(bytes.substr(0, piece));
    bytes.remove_prefix(piece);
    if (announced_ < 0 && frame_.size() >= length_bytes) {
      std::uint32_t length = 0;
      for (std::size_t i = 0; i < length_bytes; ++i) {
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(frame_[i])) << (8 * i);
      }
      announced_ = length;
      if (length > max_payload_) {
        refuse("announced " + std::to_string(length) + " bytes, more than the limit");
        break;
      }
    }
    if (announced_ < 0) continue;
    const auto size = static_cast<std::int64_t>(frame_.size());
    if (size > frame_size()) {
      refuse("more bytes than the " + std::to_string(announced_) + " announced");
    } else if (size == frame_size()) {
      state_ = state::complete;
    }
  }
  return state_;
}

std::string c_hand_off_frame_reader::payload() const {
  return state_ == state::complete ? frame_.substr(length_bytes) : std::string();
}

void c_hand_off_frame_reader::refuse(std::string reason) {
  state_ = state::refused;
  refusal_ = std::move(reason);
}
