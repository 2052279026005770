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

namespace {

constexpr int io_buffer_size = 32 * 1024;
constexpr int units_per_second = 10'000'000;

// The device takes interleaved 16-bit, 32-bit and float samples as they are; other
// sample formats are converted to interleaved float.
sample_encoding encoding_for(AVSampleFormat format) {
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
      return sample_encoding::s16;
    case AV_SAMPLE_FMT_S32:
      return sample_encoding::s32;
    default:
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

extern "C" __attribute__((visibility("default"))) i_media_reader* morvane_create_media_reader(
    media_reader_log log) {
  return new c_media_reader(log);
}

c_media_reader::c_media_reader(media_reader_log log) : log_(log) {}

void c_media_reader::log_failure(const std::string& what, int code) const {
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, reason, sizeof reason);
  log_("FFmpeg: " + what + ": " + reason);
}

c_media_reader::~c_media_reader() {
  close();
  join();
}

void c_media_reader::open_stream(i_byte_source& stream, i_reader_callback& callback) {
  join();
  {
    std::lock_guard lock(mutex_);
    started_ = false;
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

void c_media_reader::run(i_byte_source* stream, i_reader_callback* callback) {
  if (open_input(*stream, *callback)) {
    callback->on_status(reader_status::opened);
    if (wait_for_start() && audio_index_ >= 0) {
      callback->on_status(reader_status::started);
      play_frames(*callback);
    }
  }
  release();
}

// Hands over every frame until the data ends; what the output still holds is the
// owner's to wait for.
void c_media_reader::play_frames(i_reader_callback& callback) {
  bool ok = deliver(*frame_, callback);
  while (ok && next_frame()) ok = deliver(*frame_, callback);
  if (ok && converter_) ok = convert(nullptr, callback);
  if (closing()) return;
  callback.on_status(ok ? reader_status::end_of_file : reader_status::error);
}

// Opens the container on the stream, takes its first audio stream and decodes the
// first frame, whose format becomes the output format. Reports error or a missing
// codec itself and returns false then.
bool c_media_reader::open_input(i_byte_source& stream, i_reader_callback& callback) {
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
      log_failure("cannot read the track's header", opened);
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
    log_(std::string("FFmpeg: no decoder opens the track's codec ") +
         avcodec_get_name(parameters->codec_id));
    callback.on_status(reader_status::missing_codec);
    return false;
  }
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_ || !decode_first_frame()) {
    if (!closing()) {
      log_("FFmpeg: the track's first audio frame does not decode");
      callback.on_status(reader_status::error);
    }
    return false;
  }
  duration_ = header_duration(stream);
  return true;
}

// The length the container's header gives for the audio stream; without one (an MP3
// without a length tag), the size the service announced at the first frame's bit
// rate, and 0 when the service announced none.
std::uint64_t c_media_reader::header_duration(const i_byte_source& stream) const {
  const auto* audio = format_context_->streams[audio_index_];
  if (audio->duration > 0) {
    return static_cast<std::uint64_t>(
        av_rescale_q(audio->duration, audio->time_base, AVRational{1, units_per_second}));
  }
  if (format_context_->duration > 0) {
    return static_cast<std::uint64_t>(format_context_->duration) * 10;
  }
  if (decoder_->bit_rate > 0 && stream.size_announced()) {
    return static_cast<std::uint64_t>(stream.size()) * 8 * units_per_second /
           static_cast<std::uint64_t>(decoder_->bit_rate);
  }
  return 0;
}

bool c_media_reader::decode_first_frame() {
  if (!next_frame()) return false;
  format_.encoding = encoding_for(static_cast<AVSampleFormat>(frame_->format));
  format_.rate = frame_->sample_rate;
  format_.channels = frame_->ch_layout.nb_channels;
  return format_.rate > 0 && format_.channels > 0;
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

// A frame in the output format goes over as it is; any other (planar, another sample
// format, or channels or rate that changed part-way) through a converter made for its
// shape. A frame that cannot be converted is dropped. False when the output failed.
bool c_media_reader::deliver(const AVFrame& frame, i_reader_callback& callback) {
  const bool direct = passes_as_it_is(frame);
  if (converter_ && (direct || shape_of(frame) != converter_shape_)) {
    // What the old converter still holds belongs before this frame.
    if (!convert(nullptr, callback)) return false;
    swr_free(&converter_);
  }
  if (direct) return hand_over(frame.extended_data[0], frame.nb_samples, callback);
  if (!converter_ && !make_converter(frame)) return true;
  return convert(&frame, callback);
}

bool c_media_reader::passes_as_it_is(const AVFrame& frame) const {
  if (frame.sample_rate != format_.rate || frame.ch_layout.nb_channels != format_.channels) {
    return false;
  }
  const auto decoded = static_cast<AVSampleFormat>(frame.format);
  const auto wanted = av_format_of(format_.encoding);
  // One planar channel is laid out as its packed twin.
  return decoded == wanted ||
         (format_.channels == 1 && av_get_packed_sample_fmt(decoded) == wanted);
}

bool c_media_reader::make_converter(const AVFrame& frame) {
  AVChannelLayout output;
  AVChannelLayout input{};
  av_channel_layout_default(&output, format_.channels);
  int made = av_channel_layout_copy(&input, &frame.ch_layout);
  if (made >= 0) {
    made = swr_alloc_set_opts2(&converter_, &output, av_format_of(format_.encoding), format_.rate,
                               &input, static_cast<AVSampleFormat>(frame.format), frame.sample_rate,
                               0, nullptr);
  }
  av_channel_layout_uninit(&input);
  av_channel_layout_uninit(&output);
  if (made < 0 || swr_init(converter_) < 0) {
    swr_free(&converter_);
    log_("FFmpeg: a frame of " + std::to_string(frame.ch_layout.nb_channels) + " channels at " +
         std::to_string(frame.sample_rate) + " Hz does not convert");
    return false;
  }
  converter_shape_ = shape_of(frame);
  return true;
}

// Converts a frame (or, without one, what the converter still holds) and hands it over.
bool c_media_reader::convert(const AVFrame* frame, i_reader_callback& callback) {
  const int in = frame ? frame->nb_samples : 0;
  const int capacity = swr_get_out_samples(converter_, in);
  if (capacity <= 0) return true;
  converted_.resize(static_cast<std::size_t>(capacity) * format_.bytes_per_frame());
  auto* out = converted_.data();
  const int done =
      swr_convert(converter_, &out, capacity,
                  frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, in);
  if (done <= 0) return true;
  return hand_over(converted_.data(), done, callback);
}

bool c_media_reader::hand_over(const std::uint8_t* data, int samples, i_reader_callback& callback) {
  const auto rate = static_cast<std::uint64_t>(format_.rate);
  const std::uint64_t time = frames_delivered_ * units_per_second / rate;
  const std::uint64_t span = static_cast<std::uint64_t>(samples) * units_per_second / rate;
  frames_delivered_ += static_cast<std::uint64_t>(samples);
  return callback.on_sample(0, time, span, data,
                            static_cast<std::size_t>(samples) * format_.bytes_per_frame());
}

c_media_reader::frame_shape c_media_reader::shape_of(const AVFrame& frame) {
  frame_shape shape;
  shape.format = frame.format;
  shape.rate = frame.sample_rate;
  shape.channels = frame.ch_layout.nb_channels;
  shape.layout_mask = frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame.ch_layout.u.mask : 0;
  return shape;
}

bool c_media_reader::wait_for_start() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return started_ || closing_; });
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
