#pragma once

// Threads: the i_media_player operations, `open_redirect`, `open_stream`,
// `ended_text` and `unplayable` run on the user-interface thread; the stream's
// `open_on_worker` on the HTTP worker (request 1001, which shares the stream so it
// outlives a torn-down track); `on_status` and `on_sample` on the reader's thread,
// which writes `ended`, `duration` and the unplayable flag (atomics) and opens the
// wave output before it starts the reader. Tearing a track down cancels the output's
// waits, closes the stream and joins the reader's thread before it closes the
// output, so the output is never opened and closed at once. The position and time
// text are read from the output on the user-interface thread alone.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "playback/c_wave_out.h"
#include "playback/c_web_file_stream.h"
#include "playback/i_media_player.h"
#include "playback/i_media_reader.h"
#include "playback/i_reader_callback.h"

class i_media_player_owner;
class i_playback_host;

// The playback engine: announces a track to the service, opens its stream address as
// a forward-only stream, decodes it on the reader's thread and plays it through the
// wave output, keeping the time text and the ended indicator for the panel.
class c_media_play_by_memory_stream : public i_media_player, private i_reader_callback {
 public:
  static constexpr const char* no_device_text = "no device driver present ";

  // stall_limit: how long the track's connection may deliver nothing before it is
  // reopened (c_web_file_stream::stall_limit; tests shorten it).
  explicit c_media_play_by_memory_stream(
      i_playback_host& host,
      std::chrono::milliseconds stall_limit = c_web_file_stream::stall_limit);
  ~c_media_play_by_memory_stream() override;

  void init(i_media_player_owner* owner) override;
  // Whatever came before (a track still playing, one that ended on its own) is torn
  // down first; `ended` is left as it was, as the panel expects.
  void play(const std::string& track_address) override;
  // As play, but the track is heard from start_at (100-nanosecond units): the stream is
  // forward-only, so what comes before is read and decoded but not played.
  void play_from(const std::string& track_address, std::uint64_t start_at);
  void stop() override;
  void resume() override;
  void pause() override;
  // The volume and the mute last from track to track, also while no output is open,
  // and apply as the next output opens.
  void mute(bool on) override;
  void set_volume(int percent) override;
  // The position is what the sound server has played of the track.
  void get_time_info(std::string& text, std::uint64_t& position, std::uint64_t& duration) override;

  // Message 1226: the play notice is done.
  void open_redirect(const std::string& address, const std::string& file_name);
  // Message 1227: the stream is open; the reader starts pulling from it.
  void open_stream();
  std::string ended_text() const;
  // True when the current track turned out not to be audio: nothing in it decodes,
  // or it has no audio at all.
  bool unplayable() const { return unplayable_; }

  const c_wave_out& wave_out() const { return wave_out_; }
  const c_web_file_stream& stream() const { return *stream_; }

 private:
  void on_status(reader_status status) override;
  bool on_sample(int output, std::uint64_t sample_time, std::uint64_t sample_duration,
                 const std::uint8_t* data, std::size_t length) override;
  void on_opened();
  void end_track(bool unplayable);
  void release_track();
  void apply_volume();

  i_playback_host& host_;
  std::atomic<i_media_player_owner*> owner_{nullptr};
  std::shared_ptr<c_web_file_stream> stream_;
  std::unique_ptr<i_media_reader> reader_;  // made by the first open_stream
  c_wave_out wave_out_;
  // User-interface thread only.
  bool reader_running_ = false;
  std::string awaited_file_;  // the 1226 play waits for
  std::uint32_t level_ = 0xFFFFFFFFu;
  bool muted_ = false;
  std::uint64_t position_ = 0;
  // Where the output's time begins in the track (a track heard from further in).
  std::uint64_t start_offset_ = 0;
  // Read on the reader's thread: samples ending before this are dropped.
  std::atomic<std::uint64_t> skip_until_{0};
  // Written on the reader's thread.
  std::atomic<std::uint64_t> duration_{0};
  std::atomic<int> ended_{0};
  std::atomic<bool> started_{false};
  std::atomic<bool> unplayable_{false};
};
