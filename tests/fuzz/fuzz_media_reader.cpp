#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "fuzz_entries.h"
#include "playback/c_media_reader.h"
#include "playback/c_stream_buffer.h"

namespace {

// The reader's side of the web file stream's buffer, filled by a thread of its own in
// pieces of a fixed size as the transfer fills it. Every byte read must be the next
// byte of the track.
class buffered_source : public i_byte_source {
 public:
  buffered_source(std::string_view bytes, std::size_t piece, std::size_t capacity, bool announced)
      : bytes_(bytes), buffer_(capacity), announced_(announced) {
    buffer_.reset();
    feeder_ = std::thread([this, piece] { feed(piece); });
  }
  ~buffered_source() override {
    // The reader may have stopped before the end, leaving the feeder waiting for room.
    buffer_.close();
    feeder_.join();
  }
  std::size_t read(void* buffer, std::size_t count) override {
    const std::size_t got = buffer_.take(buffer, count);
    if (got > bytes_.size() - read_ || std::memcmp(buffer, bytes_.data() + read_, got) != 0) {
      out_of_order_ = true;
    }
    read_ += std::min(got, bytes_.size() - read_);
    return got;
  }
  std::int32_t size() const override {
    return announced_ ? static_cast<std::int32_t>(bytes_.size()) : 1024;
  }
  bool size_announced() const override { return announced_; }
  bool out_of_order() const { return out_of_order_; }

 private:
  void feed(std::size_t piece) {
    for (std::size_t at = 0; at < bytes_.size(); at += piece) {
      const std::size_t size = std::min(piece, bytes_.size() - at);
      if (buffer_.put(bytes_.data() + at, size) != size) return;
    }
    buffer_.end();
  }

  std::string_view bytes_;
  c_stream_buffer buffer_;
  bool announced_;
  std::size_t read_ = 0;  // reader's thread only
  bool out_of_order_ = false;
  std::thread feeder_;
};

// The engine's part: starts the reader once it has opened, as the engine does after
// opening the output, and takes every sample without playing it. It checks that the
// statuses come in an order the engine can follow and that every sample is whole
// frames of the announced format, in time order.
class checking_callback : public i_reader_callback {
 public:
  // More output than any input of the fuzzer's size should decode to ends the track.
  static constexpr std::size_t most_output = 64u << 20;

  explicit checking_callback(i_media_reader& reader) : reader_(reader) {}

  void on_status(reader_status status) override {
    statuses_.push_back(status);
    if (status != reader_status::opened) return;
    format_ = reader_.output_format();
    has_audio_ = false;
    for (int output = 0; output < reader_.output_count(); ++output) {
      has_audio_ = has_audio_ || reader_.output_is_audio(output);
    }
    if (has_audio_ && (format_.rate <= 0 || format_.channels <= 0)) broken_ = true;
    reader_.start();
  }

  bool on_sample(int output, std::uint64_t sample_time, std::uint64_t sample_duration,
                 const std::uint8_t* data, std::size_t length) override {
    if (output != 0 || data == nullptr || length % format_.bytes_per_frame() != 0 ||
        sample_time < next_time_) {
      broken_ = true;
    }
    next_time_ = sample_time + sample_duration;
    delivered_ += length;
    return delivered_ <= most_output;
  }

  // Error or missing codec alone; opened without audio; or opened, started and then
  // the end or an error.
  bool kept_every_promise() const {
    using s = reader_status;
    const std::vector<s> no_audio{s::opened};
    const bool failed_to_open =
        statuses_.size() == 1 && (statuses_[0] == s::error || statuses_[0] == s::missing_codec);
    const bool played = statuses_.size() == 3 && statuses_[0] == s::opened &&
                        statuses_[1] == s::started &&
                        (statuses_[2] == s::end_of_file || statuses_[2] == s::error);
    return !broken_ && (failed_to_open || played || (statuses_ == no_audio && !has_audio_));
  }

 private:
  i_media_reader& reader_;
  std::vector<reader_status> statuses_;
  wave_format format_;
  bool has_audio_ = false;
  bool broken_ = false;
  std::uint64_t next_time_ = 0;
  std::size_t delivered_ = 0;
};

void no_log(const std::string&) {}

}  // namespace

// The first byte is the size of the pieces the bytes arrive in (0: 32 KiB at a time);
// of the second, the low bit tells whether the service announced the size and the
// rest the buffer's capacity (32 to 4096 bytes, so the ring wraps round); the rest is
// the track.
bool fuzz_media_reader(std::string_view input) {
  if (input.size() < 2) return true;
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  const auto first = static_cast<unsigned char>(input[0]);
  const auto second = static_cast<unsigned char>(input[1]);
  const std::size_t piece = first == 0 ? 32 * 1024 : first;
  const std::size_t capacity = ((second >> 1) + 1) * 32u;
  buffered_source source(input.substr(2), piece, capacity, (second & 1) != 0);
  c_media_reader reader(&no_log);
  checking_callback callback(reader);
  reader.open_stream(source, callback);
  reader.join();
  return callback.kept_every_promise() && !source.out_of_order();
}
