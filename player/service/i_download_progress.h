#pragma once

#include <string>

// Where a download shows its progress. Implementer planned: the music download dialog
// (c_down_music, player/service_lists/); the tests implement it today.
//
// Threads: the download thread hands every call over to the interface thread as a
// queued call (finish_download as a blocking one, the way message 1422 is sent), in
// the order below, and drops them once the dialog is gone. The keep-going flag is not
// read through here: it travels in download_job as a shared atomic.
class i_download_progress {
 public:
  static constexpr int done_label_id = 1008;
  static constexpr int total_label_id = 1009;

  virtual ~i_download_progress() = default;

  // Label 1009: "( 总共" + size + " )"; label 1008: the size done so far. The
  // implementation repaints the label's area.
  virtual void set_progress_text(int control_id, const std::string& text) = 0;
  // Stores percent_done (0..100) and repaints the progress bar.
  virtual void set_percent_done(int percent) = 0;
  // The file cannot be created or written; text says which file and why. Shown as a
  // message with the stop icon.
  virtual void download_failed(const std::string& text) = 0;
  // The download has ended: hide "取消", show "确定".
  virtual void show_done_button() = 0;
  // Message 1422: the download ended at 95 percent or more.
  virtual void finish_download() = 0;
  // Last of every download with a dialog: repaint the whole dialog.
  virtual void repaint_dialog() = 0;
};
