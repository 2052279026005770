#pragma once

#include <QFont>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "playback/c_media_play_by_memory_stream.h"
#include "playback/i_media_player_owner.h"
#include "playlists/i_track_player.h"
#include "shell/i_now_playing.h"
#include "shell/i_player_panel.h"
#include "skin/c_button_ex.h"

class i_html_view;
class c_auto_update_tip;
class i_player_panel_host;
class i_playback_host;
class i_shell_host;

// The strip of controls at the bottom of the main window: play, pause, previous, next,
// the volume line, the play list toggle and the album buttons; it shows the status word,
// the time, the progress and the title of the current track, owns the playback engine
// and moves on to the next row when a track ends.
//
// Threads: interface thread, but for the engine's owner calls, which come from the
// reader's thread: clear_loading stores into an atomic, errors go through c_error_box.
class c_media_player : public QWidget,
                       public i_player_panel,
                       public i_track_player,
                       public i_media_player_owner,
                       public i_now_playing {
  Q_OBJECT

 public:
  enum control : int {
    album_picture = 368,
    album_details = 373,
    album_comments = 374,
    album_rating = 375,
    open_play_list = 376,
    close_play_list = 390,
    previous = 384,
    pause = 385,
    play = 388,
    next = 386,
    volume_sign = 387,
  };
  static constexpr int resume_save_interval_ms = 5000;
  static constexpr QRect volume_track{QPoint(386, 37), QPoint(465, 47)};
  static constexpr QRect progress_bar{QPoint(89, 28), QPoint(273, 32)};
  static constexpr QRect status_area{QPoint(90, 15), QPoint(273, 26)};
  static constexpr QRect title_rect{QPoint(93, 47), QPoint(273, 59)};
  static inline const QColor grey{131, 127, 141};
  static inline const QColor orange{255, 178, 67};
  static inline const QColor dark_grey{83, 78, 96};
  static inline const QColor title_colour{34, 29, 50};

  c_media_player(i_player_panel_host& host, i_shell_host& shell, i_playback_host& playback,
                 QWidget* main_window);
  ~c_media_player() override;

  // Creates the controls, the advert strip and the update notice, and starts the timers.
  void create();

  void play_track(const std::string& stream_url, const std::string& first_title,
                  const std::string& second_title, const std::string& album_text) override;
  void open_album_page(int which, int use_selection) override;
  // A command of the panel's buttons (also sent by the tray and the network monitor).
  void command(int id) override;
  QWidget* widget() override { return this; }
  i_track_player& track_player() override { return *this; }

  // From the reader's thread: the signal reaches the interface thread queued.
  void clear_loading() override {
    loading_ = 0;
    emit now_playing_changed();
  }
  void show_error_box(const std::string& text) override;

  // The title line: the first title, a blank (two after a title of an odd number of
  // bytes), then the second title.
  static std::string title_line_of(const std::string& first_title, const std::string& second_title);
  // The album page of an album address's second piece, for album button `which`; empty
  // for an address of fewer than two pieces.
  static std::string album_page_address(const std::string& album_text, int which);
  // The status word as drawn (upper case) for the panel's state.
  static QString status_word(bool playing, bool loading);
  // How much of the progress bar is filled: nothing without a duration or past its end.
  static int progress_width(std::uint64_t position, std::uint64_t duration);
  // Copies the pixel font into the user's font folder and adds it to this program;
  // tells the user when the copy fails.
  static void install_pixel_font(const std::string& file_name);

  c_media_play_by_memory_stream& engine() override { return engine_; }
  c_auto_update_tip& update_tip() { return *update_tip_; }
  bool playing() const override { return playing_; }
  bool loading() const { return loading_ != 0; }
  int volume_percent() const override { return volume_percent_; }
  void set_volume_percent(int percent) override;
  int track_number() const override { return track_number_; }
  std::string track_title() const override { return first_title_; }
  std::string track_album() const override { return second_title_; }
  std::uint64_t track_position() override;
  std::uint64_t track_duration() override;
  const std::string& title_line() const { return title_line_; }
  const std::string& shown_album_text() const { return shown_album_text_; }
  // The position and duration the last paint fetched from the engine.
  std::uint64_t position() const { return position_; }
  std::uint64_t duration() const { return duration_; }
  c_button_ex* button(int id) override;
  // Nothing when the browser library could not be loaded.
  i_html_view* advert_view() const { return advert_view_; }

 signals:
  // What the desktop's media controls read has changed: playing or paused, the track,
  // its length once read, the volume.
  void now_playing_changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void create_advert_strip();
  void create_buttons();
  // Writes the track and position to carry on from after a restart.
  void save_resume_point();
  // Where the first track after a start begins: the saved position when it is the
  // saved track, else its beginning.
  std::uint64_t take_resume_point(const std::string& stream_url);
  void restart_playback();
  void start_playback();
  void show_album(const std::string& album_text);
  void report_playing_album(const std::string& album_text);
  void on_play();
  void on_pause();
  void step(int mode);
  void toggle_play_list(bool open);
  void set_playing(bool playing);
  void follow_playing();
  void repaint_status();
  void advance_at_track_end();
  void paint_volume(QPainter& painter) const;
  void paint_progress(QPainter& painter) const;
  void paint_status(QPainter& painter);
  void notice_thumb(QPoint at);
  void set_volume_from(QPoint at);

  i_player_panel_host& host_;
  c_media_play_by_memory_stream engine_;
  std::array<c_button_ex*, 11> buttons_{};
  c_auto_update_tip* update_tip_;
  i_html_view* advert_view_ = nullptr;
  std::string stream_url_;
  std::string title_line_;
  std::string first_title_;
  std::string second_title_;
  int track_number_ = 0;
  std::string album_text_;
  std::string shown_album_text_;
  std::uint64_t position_ = 0;
  std::uint64_t duration_ = 0;
  bool playing_ = false;
  std::atomic<int> loading_{0};
  int volume_percent_;
  bool volume_pressed_ = false;
  bool volume_grabbed_ = false;
  QRect volume_thumb_rect_;
  QFont status_font_;
  QFont text_font_;
  QTimer button_timer_;
  QTimer repaint_timer_;
  QTimer track_end_timer_;
  QTimer resume_timer_;
  bool resume_point_taken_ = false;
  std::string saved_resume_track_;
  int saved_resume_ms_ = -1;
  std::uint64_t start_at_ = 0;
};
