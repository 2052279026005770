// Threads: see the header. FFmpeg's I/O callbacks run on the reader's thread inside
// av_read_frame and call the stream's blocking read; the interrupt callback reads the
// closing flag under mutex_.
#include "playback/c_media_reader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "common/debug_log.h"
#include "playback/c_web_file_stream.h"

namespace {

constexpr int io_buffer_size = 32 * 1024;
constexpr int units_per_second = 10'000'000;

void log_ffmpeg_failure(const std::string& what, int code) {
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, reason, sizeof reason);
  debug_log("FFmpeg: " + what + ": " + reason);
}

// The device takes interleaved 16-bit, 32-bit and float samples as they are; other
// layouts are converted to interleaved float.
sample_encoding encoding_for(AVSampleFormat format, bool& needs_conversion) {
  needs_conversion = av_sample_fmt_is_planar(format);
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
      return sample_encoding::s16;
    case AV_SAMPLE_FMT_S32:
      return sample_encoding::s32;
    case AV_SAMPLE_FMT_FLT:
      return sample_encoding::f32;
    default:
      needs_conversion = true;
      return sample_encoding::f32;
  }
}

AVSampleFormat av_format_of(sample_encoding encoding) {
  switch (encoding) {
    case sample_encoding::s16:
      return AV_SAMPLE_FMT_S16;
    case sample_encoding::s32:
      return AV_SAMPLE_FMT_S32;
    case sample_encoding::f32:
      return AV_SAMPLE_FMT_FLT;
  }
  return AV_SAMPLE_FMT_FLT;
}

}  // namespace

c_media_reader::c_media_reader() = default;

c_media_reader::~c_media_reader() {
  close();
  join();
}

void c_media_reader::open_stream(c_web_file_stream& stream, i_reader_callback& callback) {
  join();
  {
    std::lock_guard lock(mutex_);
    started_ = false;
    paused_ = false;
    closing_ = false;
  }
  duration_ = 0;
  output_count_ = 0;
  thread_ = std::thread(&c_media_reader::run, this, &stream, &callback);
}

bool c_media_reader::output_is_audio(int output) const {
  return output >= 0 && output < static_cast<int>(audio_outputs_.size()) &&
         audio_outputs_[static_cast<std::size_t>(output)];
}

void c_media_reader::start() {
  std::lock_guard lock(mutex_);
  started_ = true;
  changed_.notify_all();
}

void c_media_reader::pause() {
  std::lock_guard lock(mutex_);
  if (paused_) return;
  paused_ = true;
  paused_at_ = clock::now();
}

void c_media_reader::resume() {
  std::lock_guard lock(mutex_);
  if (!paused_) return;
  paused_ = false;
  base_ += clock::now() - paused_at_;
  changed_.notify_all();
}

void c_media_reader::close() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  changed_.notify_all();
}

void c_media_reader::join() {
  if (thread_.joinable()) thread_.join();
}

bool c_media_reader::closing() const {
  std::lock_guard lock(mutex_);
  return closing_;
}

void c_media_reader::run(c_web_file_stream* stream, i_reader_callback* callback) {
  bool opened = open_input(*stream, *callback);
  if (opened) {
    callback->on_status(reader_status::opened);
    if (wait_for_start() && audio_index_ >= 0) {
      callback->on_status(reader_status::started);
      bool more = true;
      while (more && deliver(*frame_, *callback)) more = next_frame();
      // The output still holds the lead; the owner waits for it to play out.
      if (!closing()) callback->on_status(reader_status::end_of_file);
    }
  }
  release();
}

// Opens the container on the stream, takes its first audio stream and decodes the
// first frame, whose format becomes the output format. Reports error or a missing
// codec itself and returns false then.
bool c_media_reader::open_input(c_web_file_stream& stream, i_reader_callback& callback) {
  stream_ = &stream;
  frames_delivered_ = 0;
  audio_index_ = -1;
  audio_outputs_.clear();
  format_context_ = avformat_alloc_context();
  auto* io_buffer = static_cast<std::uint8_t*>(av_malloc(io_buffer_size));
  if (!format_context_ || !io_buffer) {
    av_free(io_buffer);
    callback.on_status(reader_status::error);
    return false;
  }
  io_ = avio_alloc_context(io_buffer, io_buffer_size, 0, this, &c_media_reader::read_packet,
                           nullptr, &c_media_reader::seek_packet);
  if (!io_) {
    av_free(io_buffer);
    callback.on_status(reader_status::error);
    return false;
  }
  io_->seekable = 0;
  format_context_->pb = io_;
  format_context_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // An index entry per MP3 frame would make memory grow with the track's length.
  format_context_->max_index_size = 0;
  format_context_->interrupt_callback = {&c_media_reader::interrupted, this};
  if (const int opened = avformat_open_input(&format_context_, nullptr, nullptr, nullptr);
      opened < 0) {
    if (!closing()) {
      log_ffmpeg_failure("cannot read the track's header", opened);
      callback.on_status(reader_status::error);
    }
    return false;
  }
  output_count_ = static_cast<int>(format_context_->nb_streams);
  for (unsigned i = 0; i < format_context_->nb_streams; ++i) {
    bool audio = format_context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    audio_outputs_.push_back(audio);
    if (audio && audio_index_ < 0) audio_index_ = static_cast<int>(i);
  }
  if (audio_index_ < 0) return true;  // opened, but nothing to play
  const auto* parameters = format_context_->streams[audio_index_]->codecpar;
  const auto* codec = avcodec_find_decoder(parameters->codec_id);
  decoder_ = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!decoder_ || avcodec_parameters_to_context(decoder_, parameters) < 0 ||
      avcodec_open2(decoder_, codec, nullptr) < 0) {
    debug_log(std::string("FFmpeg: no decoder opens the track's codec ") +
              avcodec_get_name(parameters->codec_id));
    callback.on_status(reader_status::missing_codec);
    return false;
  }
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_ || !decode_first_frame()) {
    if (!closing()) {
      debug_log("FFmpeg: the track's first audio frame does not decode");
      callback.on_status(reader_status::error);
    }
    return false;
  }
  duration_ = header_duration(stream.size());
  return true;
}

// The length the container's header gives for the audio stream; without one (an MP3
// without a length tag), the announced size at the first frame's bit rate.
std::uint64_t c_media_reader::header_duration(std::int32_t size) const {
  const auto* audio = format_context_->streams[audio_index_];
  if (audio->duration > 0) {
    return static_cast<std::uint64_t>(
        av_rescale_q(audio->duration, audio->time_base, AVRational{1, units_per_second}));
  }
  if (format_context_->duration > 0) {
    return static_cast<std::uint64_t>(format_context_->duration) * 10;
  }
  if (decoder_->bit_rate > 0) {
    return static_cast<std::uint64_t>(size) * 8 * units_per_second /
           static_cast<std::uint64_t>(decoder_->bit_rate);
  }
  return 0;
}

bool c_media_reader::decode_first_frame() {
  if (!next_frame()) return false;
  bool needs_conversion = false;
  format_.encoding = encoding_for(static_cast<AVSampleFormat>(frame_->format), needs_conversion);
  format_.rate = frame_->sample_rate;
  format_.channels = frame_->ch_layout.nb_channels;
  if (format_.rate <= 0 || format_.channels <= 0) return false;
  auto decoded = static_cast<AVSampleFormat>(frame_->format);
  // One planar channel is laid out as its packed twin and goes to the device as it is.
  if (format_.channels == 1 &&
      av_get_packed_sample_fmt(decoded) == av_format_of(format_.encoding)) {
    needs_conversion = false;
  }
  if (needs_conversion) {
    if (swr_alloc_set_opts2(&converter_, &frame_->ch_layout, av_format_of(format_.encoding),
                            frame_->sample_rate, &frame_->ch_layout, decoded, frame_->sample_rate,
                            0, nullptr) < 0 ||
        swr_init(converter_) < 0) {
      return false;
    }
  }
  return true;
}

// The next decoded audio frame into frame_; false at the end of the data, on a read
// error or when closing. Packets that do not decode are skipped.
bool c_media_reader::next_frame() {
  for (;;) {
    int got = avcodec_receive_frame(decoder_, frame_);
    if (got == 0) return true;
    if (got != AVERROR(EAGAIN)) return false;
    if (closing()) return false;
    int read = av_read_frame(format_context_, packet_);
    if (read < 0) {
      avcodec_send_packet(decoder_, nullptr);  // drain what the decoder still holds
      continue;
    }
    if (packet_->stream_index == audio_index_) avcodec_send_packet(decoder_, packet_);
    av_packet_unref(packet_);
  }
}

bool c_media_reader::deliver(const AVFrame& frame, i_reader_callback& callback) {
  std::uint64_t time =
      frames_delivered_ * units_per_second / static_cast<std::uint64_t>(format_.rate);
  if (!wait_until_due(time)) return false;
  const std::uint8_t* data = frame.extended_data[0];
  std::size_t length = static_cast<std::size_t>(frame.nb_samples) * format_.bytes_per_frame();
  if (converter_) {
    converted_.resize(length);
    auto* out = converted_.data();
    int done = swr_convert(converter_, &out, frame.nb_samples,
                           const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (done < 0) return true;  // a frame that does not convert is dropped
    data = converted_.data();
    length = static_cast<std::size_t>(done) * format_.bytes_per_frame();
  }
  std::uint64_t span = static_cast<std::uint64_t>(frame.nb_samples) * units_per_second /
                       static_cast<std::uint64_t>(format_.rate);
  frames_delivered_ += static_cast<std::uint64_t>(frame.nb_samples);
  callback.on_sample(0, time, span, data, length);
  return true;
}

// Waits, paused or not, until the sample at sample_time is due (lead ahead of when it
// plays). A sample that comes late (the stream stalled and the output ran dry) moves
// the clock on, so playback goes on from there rather than rushing to catch up.
bool c_media_reader::wait_until_due(std::uint64_t sample_time) {
  auto offset =
      std::chrono::duration_cast<clock::duration>(std::chrono::nanoseconds(sample_time * 100));
  std::unique_lock lock(mutex_);
  for (;;) {
    if (closing_) return false;
    if (paused_) {
      changed_.wait(lock);
      continue;
    }
    auto now = clock::now();
    if (base_ + offset < now) base_ = now - offset;
    auto due = base_ + offset - lead;
    if (now >= due) return true;
    changed_.wait_until(lock, due);
  }
}

bool c_media_reader::wait_for_start() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return started_ || closing_; });
  base_ = clock::now();
  // A pause that came before the start counts from here, where the clock begins.
  if (paused_) paused_at_ = base_;
  return !closing_;
}

void c_media_reader::release() {
  swr_free(&converter_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&decoder_);
  // A failed open has already freed the container but never frees custom I/O.
  avformat_close_input(&format_context_);
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  stream_ = nullptr;
}

int c_media_reader::read_packet(void* self, std::uint8_t* buffer, int size) {
  auto* reader = static_cast<c_media_reader*>(self);
  auto got = reader->stream_->read(buffer, static_cast<std::size_t>(size));
  return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
}

// Only the size query is answered; the stream cannot move.
std::int64_t c_media_reader::seek_packet(void* self, std::int64_t, int whence) {
  if (whence & AVSEEK_SIZE) return static_cast<c_media_reader*>(self)->stream_->size();
  return -1;
}

int c_media_reader::interrupted(void* self) {
  return static_cast<c_media_reader*>(self)->closing() ? 1 : 0;
}
