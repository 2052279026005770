#pragma once

// Threads: the i_media_player operations, `open_redirect`, `open_stream` and
// `ended_text` run on the user-interface thread; the stream's `open_on_worker` on the
// HTTP worker (request 1001, which shares the stream so it outlives a torn-down track); `on_status`
// and `on_sample` on the reader's thread, which writes `ended`, `duration`, `position` (atomics)
// and the time text (under time_text_mutex_), and opens the wave output before it starts the
// reader. `stop` joins the reader's thread before it closes the output, so the output is never
// opened and closed at once; the output guards itself for pause, resume and volume.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "playback/c_media_reader.h"
#include "playback/c_wave_out.h"
#include "playback/c_web_file_stream.h"
#include "playback/i_media_player.h"
#include "playback/i_reader_callback.h"

class i_media_player_owner;
class i_playback_host;

// The playback engine: announces a track to the service, opens its stream address as
// a forward-only stream, decodes it on the reader's thread and plays it through the
// wave output, keeping the time text and the ended indicator for the panel.
class c_media_play_by_memory_stream : public i_media_player, private i_reader_callback {
 public:
  static constexpr const char* no_device_text = "no device driver present ";

  explicit c_media_play_by_memory_stream(i_playback_host& host);
  ~c_media_play_by_memory_stream() override;

  void init(i_media_player_owner* owner) override;
  void play(const std::string& track_address) override;
  void stop() override;
  void resume() override;
  void pause() override;
  void mute(bool on) override;
  void set_volume(int percent) override;
  void get_time_info(std::string& text, std::uint64_t& position, std::uint64_t& duration) override;

  // Message 1226: the play notice is done.
  void open_redirect(const std::string& address, const std::string& file_name);
  // Message 1227: the stream is open; the reader starts pulling from it.
  void open_stream();
  std::string ended_text() const;

  const c_wave_out& wave_out() const { return wave_out_; }

 private:
  void on_status(reader_status status) override;
  void on_sample(int output, std::uint64_t sample_time, std::uint64_t sample_duration,
                 const std::uint8_t* data, std::size_t length) override;
  void on_opened();

  i_playback_host& host_;
  std::atomic<i_media_player_owner*> owner_{nullptr};
  std::shared_ptr<c_web_file_stream> stream_ = std::make_shared<c_web_file_stream>();
  c_media_reader reader_;
  c_wave_out wave_out_;
  bool reader_running_ = false;  // user-interface thread only
  std::string awaited_file_;     // user-interface thread only: the 1226 play waits for
  std::uint32_t saved_volume_ = 0;
  std::atomic<std::uint64_t> duration_{0};
  std::atomic<std::uint64_t> position_{0};
  std::atomic<int> ended_{0};
  mutable std::mutex time_text_mutex_;
  std::string time_text_;
};
