#pragma once

#include <QPointer>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "playlists/i_music_download.h"
#include "service_lists/c_download_watch.h"
#include "skin/c_button_ex.h"
#include "skin/c_dialog_base.h"
#include "skin/c_progress_bar.h"
#include "skin/c_static_ex.h"
class i_service_session;

// The music download dialog: asks the service whether today's allowance or the user's
// points cover the track, tells the user, lets them choose the file and downloads it with
// progress, then reports the finished download back to the service. Modeless and
// topmost; it hides rather than closes, and Escape does nothing.
//
// Threads: everything here runs on the interface thread, including the service requests,
// which block it while they run. The download runs on its own thread and reaches the
// dialog only through the c_download_watch of that download; the keep-going flag is an
// atomic shared with that thread, one per download.
class c_down_music : public c_dialog_base, public i_music_download {
  Q_OBJECT

 public:
  enum control_id {
    id_save = 1,
    id_cancel = 2,
    id_done = 3,
    id_track_name = 1005,
    id_track_caption = 1006,
    id_done_caption = 1007,
    id_done_size = 1008,
    id_total_size = 1009,
    id_path_caption = 1010,
    id_offer = 1011,
    id_advert = 1024,
  };
  // Makes the advertisement view (child id_advert of parent, showing address); the
  // main window supplies it because the browser is built above this library.
  using advert_factory = std::function<QWidget*(QWidget* parent, const std::string& address)>;
  // Runs the save-file dialog: the chosen path, or "" when the user cancels.
  using file_chooser = std::function<std::string(QWidget* owner, const std::string& name)>;

  explicit c_down_music(const i_service_session& session, QWidget* parent = nullptr);
  ~c_down_music() override;

  // Creates the advertisement view; once, after construction.
  void create_advert_view(const advert_factory& make_view);
  void set_file_chooser(file_chooser choose) { choose_file_ = std::move(choose); }

  void prepare_download(const std::string& download_address, const std::string& title_text_1,
                        const std::string& title_text_2, const std::string& music_id) override;
  void start_download_to_file();
  void cancel_download();
  void command(int id);

  // Reached through the download's watch.
  c_download_watch* current_download() const { return download_; }
  void set_label_text(int control_id, const std::string& text);
  void set_percent_done(int percent);
  void show_done_button();
  void finish_download();
  // The download has ended, finished or not: another may start.
  void download_ended();

  int download_running() const { return running_ ? running_->load() : 0; }
  int allowance_mode() const { return allowance_mode_; }
  int points_mode() const { return points_mode_; }
  int points_free() const { return points_free_; }
  int percent_done() const { return percent_done_; }
  QString label_text(int control_id) const;
  c_button_ex* button(int id) const;
  c_progress_bar* progress_bar() const { return progress_; }
  QWidget* advert_view() const { return advert_; }

  // Title text 1 + " " + title text 2 without the characters a file name cannot hold.
  static std::string track_name(const std::string& title_text_1, const std::string& title_text_2);
  // The download address without the tool base.
  static std::string relative_address(const std::string& download_address);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void add_labels();
  void add_buttons();
  // Steps 3 to 7 of deciding what the service allows; false when it refuses.
  bool decide_offer();
  void offer_points();
  void show_offer();
  bool points_cover_download();
  void show_again();
  std::string ask(int entry, const std::string& appended) const;

  const i_service_session& session_;
  file_chooser choose_file_;
  std::map<int, c_static_ex*> labels_;
  std::map<int, c_button_ex*> buttons_;
  c_progress_bar* progress_;
  QWidget* advert_ = nullptr;

  std::string download_address_;
  std::string title_text_1_;
  std::string title_text_2_;
  std::string music_id_;
  std::string file_id_;
  std::shared_ptr<std::atomic<int>> running_;
  QPointer<c_download_watch> download_;
  int allowance_mode_ = 0;
  int points_mode_ = 0;
  int points_free_ = 0;
  int percent_done_ = 0;
};
