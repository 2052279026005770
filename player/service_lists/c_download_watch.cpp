#include "service_lists/c_download_watch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/c_error_box.h"
#include "service_lists/c_down_music.h"

namespace {

// Each download its own temporary name, so a cancelled download that is still ending can
// never remove the file of a new download to the same place.
std::string temporary_name(const std::string& target_path) {
  static int serial = 0;
  return target_path + "." + std::to_string(++serial) + ".part";
}

}  // namespace

c_download_watch::c_download_watch(c_down_music& dialog, std::string target_path)
    : QObject(&dialog),
      dialog_(&dialog),
      target_path_(std::move(target_path)),
      temporary_path_(temporary_name(target_path_)) {}

bool c_download_watch::reaches_dialog() const {
  return !cancelled_ && dialog_ && dialog_->current_download() == this;
}

void c_download_watch::cancel() {
  cancelled_ = true;
  // The thread may still hold the file open; it writes on into the removed file and
  // stops at its next block.
  remove_temporary_file();
}

void c_download_watch::remove_temporary_file() const {
  std::remove(temporary_path_.c_str());
}

void c_download_watch::set_progress_text(int control_id, const std::string& text) {
  if (reaches_dialog()) dialog_->set_label_text(control_id, text);
}

void c_download_watch::set_percent_done(int percent) {
  percent_done_ = percent;
  if (reaches_dialog()) dialog_->set_percent_done(percent);
}

void c_download_watch::download_failed(const std::string& text) {
  failed_ = true;
  if (cancelled_) return;  // the user gave this download up; its file is already gone
  std::string shown = text;
  if (const auto at = shown.find(temporary_path_); at != std::string::npos) {
    shown.replace(at, temporary_path_.size(), target_path_);
  }
  if (reaches_dialog()) dialog_->download_ended();
  c_error_box::show(shown);
}

void c_download_watch::show_done_button() {
  if (reaches_dialog()) dialog_->show_done_button();
}

// The download routine calls a download finished from 95 percent on; a file that stopped
// short of its end is still a broken track, so only a whole one is put in place (and
// reported to the service, which would otherwise count or charge for a file the user
// does not get).
void c_download_watch::finish_download() {
  if (!reaches_dialog() || failed_ || percent_done_ < 100) return;
  if (std::rename(temporary_path_.c_str(), target_path_.c_str()) != 0) {
    failed_ = true;
    dialog_->download_ended();
    c_error_box::show("无法写入文件 " + target_path_ + " (" + std::strerror(errno) + ")");
    return;
  }
  dialog_->finish_download();
}

// The last call of every download: whatever did not make it into place goes, and the
// dialog may start the next download.
void c_download_watch::repaint_dialog() {
  remove_temporary_file();
  if (reaches_dialog()) {
    dialog_->download_ended();
    dialog_->update();
  }
  deleteLater();
}
