#pragma once

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>
#include <string>

// One file to download (c_http_client::download_to_file); the download thread owns it
// once started.
struct download_job {
  std::string url;
  // Full path of the local file to create (or truncate).
  std::string path;
  // The download dialog (implements i_download_progress), or null for a silent
  // download.
  QPointer<QObject> progress_window;
  // 1: update the dialog's progress texts and bar.
  int show_progress = 0;
  // The dialog's download_running flag: the thread stops after the current block once
  // it reads 0. Shared so the thread can still read it if the dialog goes away; null
  // means the download always runs to the end.
  std::shared_ptr<std::atomic<int>> download_running;
};
