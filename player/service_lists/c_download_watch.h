#pragma once

#include <QObject>
#include <QPointer>
#include <string>

#include "service/i_download_progress.h"

class c_down_music;

// One download as the download dialog follows it. The file is written under a temporary
// name beside the chosen one ("<name>.<n>.part") and renamed into place only when the download has
// finished, so a cancelled or broken download never leaves a partial track under the
// chosen name. Once the download is cancelled its progress no longer reaches the dialog,
// which may already be running the next one.
//
// Threads: the download thread reaches it only through calls handed to the interface
// thread, in order; repaint_dialog is always the last of them, after which it deletes
// itself.
class c_download_watch : public QObject, public i_download_progress {
  Q_OBJECT

 public:
  c_download_watch(c_down_music& dialog, std::string target_path);

  const std::string& target_path() const { return target_path_; }
  const std::string& temporary_path() const { return temporary_path_; }
  // The user cancelled: nothing more reaches the dialog and the partial file goes.
  void cancel();

  void set_progress_text(int control_id, const std::string& text) override;
  void set_percent_done(int percent) override;
  void download_failed(const std::string& text) override;
  void show_done_button() override;
  void finish_download() override;
  void repaint_dialog() override;

 private:
  bool reaches_dialog() const;
  void remove_temporary_file() const;

  QPointer<c_down_music> dialog_;
  std::string target_path_;
  std::string temporary_path_;
  bool cancelled_ = false;
  bool failed_ = false;
  int percent_done_ = 0;
};
