// Downloads to disk against the bundled service: the file written, the progress texts
// and percent shown to the dialog, the 95 percent rule, stopping early and failures.
// Threads: the recording dialog is only touched on the interface thread (the test's);
// the download threads reach it through handed-over calls and share the keep-going
// flag as an atomic.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "service/c_http_client.h"
#include "service/i_download_progress.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

namespace {

constexpr int download_wait_ms = 30000;

// Stands in for the music download dialog: records every call in order.
class recording_dialog : public QObject, public i_download_progress {
 public:
  void set_progress_text(int control_id, const std::string& text) override {
    check_thread();
    (control_id == total_label_id ? total_texts : done_texts).push_back(text);
  }
  void set_percent_done(int percent) override {
    check_thread();
    percents.push_back(percent);
  }
  void download_failed(const std::string& text) override {
    check_thread();
    failures.push_back(text);
  }
  void show_done_button() override {
    check_thread();
    ++done_buttons;
  }
  void finish_download() override {
    check_thread();
    ++finished_messages;
  }
  void repaint_dialog() override {
    check_thread();
    ++repaints;
  }

  std::vector<std::string> total_texts;
  std::vector<std::string> done_texts;
  std::vector<int> percents;
  std::vector<std::string> failures;
  int done_buttons = 0;
  int finished_messages = 0;
  int repaints = 0;
  bool all_on_interface_thread = true;

 private:
  void check_thread() {
    all_on_interface_thread = all_on_interface_thread && QThread::currentThread() == qApp->thread();
  }
};

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the service's byte pattern page sends: byte i is i mod 251.
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

class download : public testing::Test {
 protected:
  std::string bytes_url(std::size_t size, const std::string& switches = "") const {
    auto url = service.base_url() + "/test/bytes?v_size=" + std::to_string(size);
    return switches.empty() ? url : url + "&morvane_test=" + switches;
  }

  std::string target(const std::string& name) const {
    return (folder.path() + "/").toStdString() + name;
  }

  // Downloads with the dialog showing progress and waits for the final repaint.
  void run_with_dialog(recording_dialog& dialog, const std::string& url, const std::string& path,
                       std::shared_ptr<std::atomic<int>> running = nullptr) const {
    if (!running) running = std::make_shared<std::atomic<int>>(1);
    c_http_client().download_to_file({url, path, &dialog, 1, running});
    ASSERT_TRUE(wait_until([&] { return dialog.repaints > 0; }, download_wait_ms)) << url;
  }

  running_service service;
  QTemporaryDir folder;
};

TEST_F(download, writes_the_file_and_shows_total_done_and_percent) {
  struct {
    std::size_t size;
    std::string total_text;
    std::string done_text;
  } cases[] = {
      {1023, "( 总共1.00KB )", "1.00KB"},
      {1024, "( 总共0.00MB )", "0.00MB"},
      {1048576, "( 总共1.02MB )", "1.02MB"},
  };
  for (const auto& c : cases) {
    recording_dialog dialog;
    const auto path = target("track-" + std::to_string(c.size));
    run_with_dialog(dialog, bytes_url(c.size), path);
    EXPECT_EQ(file_bytes(path), pattern(c.size)) << c.size;
    EXPECT_EQ(dialog.total_texts, std::vector<std::string>{c.total_text});
    ASSERT_FALSE(dialog.done_texts.empty());
    EXPECT_EQ(dialog.done_texts.back(), c.done_text);
    ASSERT_FALSE(dialog.percents.empty());
    EXPECT_EQ(dialog.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(dialog.percents.begin(), dialog.percents.end()));
    EXPECT_EQ(dialog.done_buttons, 1);
    EXPECT_EQ(dialog.finished_messages, 1) << "1422 at 100 percent";
    EXPECT_EQ(dialog.repaints, 1);
    EXPECT_TRUE(dialog.failures.empty());
    EXPECT_TRUE(dialog.all_on_interface_thread);
  }
}

TEST_F(download, message_1422_only_when_the_download_ends_at_95_percent_or_more) {
  struct {
    std::string switches;
    int last_percent;
    int finished_messages;
  } cases[] = {
      {"cut_at:950", 95, 1},
      {"cut_at:949", 94, 0},
      {"cut", 50, 0},
      {"huge_length", 0, 0},
  };
  for (const auto& c : cases) {
    recording_dialog dialog;
    const auto path = target("cut");
    run_with_dialog(dialog, bytes_url(1000, c.switches), path);
    ASSERT_FALSE(dialog.percents.empty()) << c.switches;
    EXPECT_EQ(dialog.percents.back(), c.last_percent) << c.switches;
    EXPECT_EQ(dialog.finished_messages, c.finished_messages) << c.switches;
    EXPECT_EQ(dialog.done_buttons, 1) << c.switches;
  }
}

TEST_F(download, unknown_total_writes_the_whole_file_without_percent_or_1422) {
  recording_dialog dialog;
  const auto path = target("unknown-total");
  run_with_dialog(dialog, bytes_url(100000, "no_length"), path);
  EXPECT_EQ(file_bytes(path), pattern(100000));
  EXPECT_EQ(dialog.total_texts, std::vector<std::string>{"( 总共0.00KB )"});
  ASSERT_FALSE(dialog.done_texts.empty());
  EXPECT_EQ(dialog.done_texts.back(), "0.10MB");
  EXPECT_TRUE(dialog.percents.empty());
  EXPECT_EQ(dialog.finished_messages, 0);
  EXPECT_EQ(dialog.done_buttons, 1);
}

TEST_F(download, stopping_keeps_the_part_read_so_far) {
  recording_dialog dialog;
  const auto path = target("stopped");
  const std::size_t size = 4 << 20;
  // The dialog has already asked to stop: the thread ends after its first block.
  auto running = std::make_shared<std::atomic<int>>(0);
  run_with_dialog(dialog, bytes_url(size), path, running);
  const auto written = file_bytes(path);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LT(written.size(), size);
  EXPECT_EQ(written, pattern(written.size()));
  EXPECT_EQ(dialog.finished_messages, 0);
  EXPECT_EQ(dialog.done_buttons, 1);
}

TEST_F(download, a_file_that_cannot_be_created_or_written_is_reported_to_the_dialog) {
  struct {
    std::string path;
    std::size_t size;
    std::string failure_starts;
    bool total_shown;
  } cases[] = {
      {target("no-such-folder/track.mp3"), 100000, "无法创建文件 ", false},
      // A device that refuses every write: the disk-full case, with writes that fail
      // at once, and with a file small enough to fail only as it is closed (all of it
      // was taken, so the percent reached 100, yet the download failed: no 1422).
      {"/dev/full", 100000, "无法写入文件 ", true},
      {"/dev/full", 1000, "无法写入文件 ", true},
  };
  for (const auto& c : cases) {
    recording_dialog dialog;
    run_with_dialog(dialog, bytes_url(c.size), c.path);
    ASSERT_EQ(dialog.failures.size(), 1u) << c.path;
    EXPECT_TRUE(dialog.failures[0].starts_with(c.failure_starts + c.path)) << dialog.failures[0];
    EXPECT_EQ(dialog.total_texts.empty(), !c.total_shown) << c.path;
    EXPECT_EQ(dialog.finished_messages, 0) << c.path;
    EXPECT_EQ(dialog.done_buttons, 1) << c.path;
  }
}

TEST_F(download, a_silent_download_writes_the_file_and_shows_nothing) {
  recording_dialog dialog;
  const auto path = target("silent");
  c_http_client().download_to_file({bytes_url(5000), path, &dialog, 0, nullptr});
  // Without show_progress the dialog gets only the final repaint.
  ASSERT_TRUE(wait_until([&] { return dialog.repaints > 0; }, download_wait_ms));
  EXPECT_EQ(file_bytes(path), pattern(5000));
  EXPECT_TRUE(dialog.total_texts.empty());
  EXPECT_TRUE(dialog.done_texts.empty());
  EXPECT_EQ(dialog.done_buttons, 0);
}

TEST_F(download, a_dialog_that_is_gone_gets_nothing_and_the_file_is_still_written) {
  const auto path = target("orphan");
  auto dialog = std::make_unique<recording_dialog>();
  c_http_client().download_to_file({bytes_url(300000, "slow:200"), path, dialog.get(), 1,
                                    std::make_shared<std::atomic<int>>(1)});
  dialog.reset();
  ASSERT_TRUE(wait_until([&] { return file_bytes(path).size() == 300000; }, download_wait_ms));
  EXPECT_EQ(file_bytes(path), pattern(300000));
}

}  // namespace
