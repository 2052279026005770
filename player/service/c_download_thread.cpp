// Threads: runs on the download's own thread. Dialog calls are handed to the interface
// thread in order; the keep-going flag is an atomic shared with the dialog.
#include "service/c_download_thread.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "common/interface_thread_call.h"
#include "service/c_curl_handle.h"
#include "service/i_download_progress.h"

namespace {

constexpr long block_size = 8192;
constexpr std::int64_t kilobyte = 1024;
constexpr double megabyte_divisor = 1024000.0;

void post_progress(const QPointer<QObject>& window,
                   std::function<void(i_download_progress&)> call) {
  post_to_window<i_download_progress>(window, std::move(call));
}

}  // namespace

c_download_thread::c_download_thread(download_job job) : job_(std::move(job)) {}

c_download_thread::~c_download_thread() {
  if (file_) std::fclose(file_);
  release_on_interface_thread(std::move(job_.progress_window));
}

std::string c_download_thread::size_text(std::int64_t bytes) {
  char text[64];
  if (bytes < kilobyte) {
    std::snprintf(text, sizeof text, "%.2fKB", static_cast<double>(bytes) / kilobyte);
  } else {
    std::snprintf(text, sizeof text, "%.2fMB", static_cast<double>(bytes) / megabyte_divisor);
  }
  return text;
}

void c_download_thread::run() {
  file_ = std::fopen(job_.path.c_str(), "w+b");
  if (!file_) {
    report_failure(std::string("无法创建文件 ") + job_.path + " (" + std::strerror(errno) + ")");
    total_shown_ = true;  // nothing was asked of the service, so there is no total to show
    finish();
    return;
  }
  c_curl_handle request(job_.url, c_curl_handle::purpose::download);
  length_.attach(request.get());
  curl_easy_setopt(request.get(), CURLOPT_BUFFERSIZE, block_size);
  curl_easy_setopt(request.get(), CURLOPT_WRITEFUNCTION, &c_download_thread::on_block);
  curl_easy_setopt(request.get(), CURLOPT_WRITEDATA, this);
  // A cut connection or a stop leaves the part read so far in the file.
  request.perform();
  if (std::fclose(std::exchange(file_, nullptr)) != 0) {
    report_failure(std::string("无法写入文件 ") + job_.path + " (" + std::strerror(errno) + ")");
  }
  finish();
}

std::size_t c_download_thread::on_block(char* data, std::size_t size, std::size_t count,
                                        void* self) {
  const auto length = size * count;
  return static_cast<c_download_thread*>(self)->take_block(data, length) ? length : 0;
}

bool c_download_thread::take_block(const char* data, std::size_t length) {
  if (!total_shown_) show_total();
  if (std::fwrite(data, 1, length, file_) != length) {
    report_failure(std::string("无法写入文件 ") + job_.path + " (" + std::strerror(errno) + ")");
    return false;
  }
  done_ += static_cast<std::int64_t>(length);
  show_progress();
  return keep_going();
}

bool c_download_thread::shows_progress() const {
  return job_.show_progress == 1 && !job_.progress_window.isNull();
}

void c_download_thread::show_total() {
  total_shown_ = true;
  if (!shows_progress()) return;
  post_progress(job_.progress_window,
                [text = "( 总共" + size_text(length_.value()) + " )"](i_download_progress& dialog) {
                  dialog.set_progress_text(i_download_progress::total_label_id, text);
                });
}

void c_download_thread::show_progress() {
  if (!shows_progress()) return;
  post_progress(job_.progress_window, [text = size_text(done_)](i_download_progress& dialog) {
    dialog.set_progress_text(i_download_progress::done_label_id, text);
  });
  const auto total = length_.value();
  if (total == 0) return;
  percent_ = static_cast<int>(static_cast<double>(done_) * 100.0 / static_cast<double>(total));
  post_progress(job_.progress_window, [percent = percent_](i_download_progress& dialog) {
    dialog.set_percent_done(percent);
  });
}

bool c_download_thread::keep_going() const {
  return !job_.download_running || job_.download_running->load() != 0;
}

void c_download_thread::report_failure(const std::string& what) {
  if (std::exchange(failure_reported_, true)) return;
  post_progress(job_.progress_window,
                [what](i_download_progress& dialog) { dialog.download_failed(what); });
}

void c_download_thread::finish() {
  if (job_.progress_window.isNull()) return;
  if (job_.show_progress == 1) {
    if (!total_shown_) show_total();
    post_progress(job_.progress_window,
                  [](i_download_progress& dialog) { dialog.show_done_button(); });
    // A download that failed to reach the disk has not finished, however much arrived.
    if (percent_ >= finish_percent && !failure_reported_) {
      send_to_window<i_download_progress>(
          job_.progress_window, [](i_download_progress& dialog) { dialog.finish_download(); });
    }
  }
  post_progress(job_.progress_window, [](i_download_progress& dialog) { dialog.repaint_dialog(); });
}
