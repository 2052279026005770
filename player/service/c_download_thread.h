#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "service/c_content_length.h"
#include "service/download_job.h"

// One file download, run on a thread of its own (c_http_client::download_to_file).
//
// Threads: everything here belongs to the download thread. The dialog is reached only
// through calls handed to the interface thread (interface_thread_call.h), in order;
// the keep-going flag is a shared atomic that the dialog writes and this thread reads
// after every block.
class c_download_thread {
 public:
  static constexpr int finish_percent = 95;

  explicit c_download_thread(download_job job);
  ~c_download_thread();
  c_download_thread(const c_download_thread&) = delete;
  c_download_thread& operator=(const c_download_thread&) = delete;

  void run();

  // "%.2fKB" of n / 1024 below 1024 bytes, otherwise "%.2fMB" of n / 1024000.
  static std::string size_text(std::int64_t bytes);

 private:
  static std::size_t on_block(char* data, std::size_t size, std::size_t count, void* self);
  bool take_block(const char* data, std::size_t length);
  bool shows_progress() const;
  void show_total();
  void show_progress();
  bool keep_going() const;
  void report_failure(const std::string& what);
  void finish();

  download_job job_;
  std::FILE* file_ = nullptr;
  c_content_length length_;
  std::int64_t done_ = 0;
  int percent_ = 0;
  bool total_shown_ = false;
  // One fault, one box: a write that fails is often followed by a close that fails.
  bool failure_reported_ = false;
};
