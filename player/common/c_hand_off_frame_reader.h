#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Gathers one hand-off frame (see hand_off_frame.h) from the bytes as they arrive, in
// pieces of any size. It keeps at most the frame and one byte more, so a sender cannot
// make it hold more than the payload limit.
class c_hand_off_frame_reader {
 public:
  static constexpr std::size_t length_bytes = 4;

  enum class state { incomplete, complete, refused };

  explicit c_hand_off_frame_reader(std::uint32_t max_payload);

  // Takes the next bytes of the connection. A frame that announces more than the
  // limit, or that is followed by any byte, is refused; refused stays refused.
  state take(std::string_view bytes);
  state current() const { return state_; }
  // How many bytes to read next: up to the end of the frame and one more, which tells
  // a frame followed by more bytes. 0 once refused.
  std::size_t room() const;
  // The bytes taken so far (at most the frame and one more).
  std::size_t taken() const { return frame_.size(); }
  // Why it was refused, for the log.
  const std::string& refusal() const { return refusal_; }
  // The text of a complete frame.
  std::string payload() const;

 private:
  std::int64_t frame_size() const;
  void refuse(std::string reason);

  std::uint32_t max_payload_;
  std::string frame_;
  std::int64_t announced_ = -1;
  state state_ = state::incomplete;
  std::string refusal_;
};
