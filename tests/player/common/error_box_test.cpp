/*
 * Checks that c_error_box::show puts up a modal, critical, plain-text message box on the interface
 * thread, whether it is called there or from a worker thread. It also checks that a
 * captured_error_boxes scope takes the texts instead of showing them and brings the real box back
 * when it ends, and that every text is also written to the log. box_answerer polls for the active
 * modal widget, records the first QMessageBox it finds and accepts it, so a show call waiting on
 * that box can return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/c_error_box.h"
#include "common/program_folder.h"
#include "support/captured_error_boxes.h"
#include "support/qt_wait.h"

namespace {

// What box_answerer saw of the box; seen stays false until a box has been answered.
struct shown_box {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  bool seen = false;
};

// Answers the first modal message box that appears and records what it showed.
class box_answerer {
 public:
  box_answerer() {
    // The timer fires on the test's thread, also inside the modal box's own event loop. Only the
    // first box is recorded, and accept() closes it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || shown_.seen) return;
      shown_ = {box->icon(), box->text(), box->textFormat(), true};
      box->accept();
    });
    timer_.start(10);
  }
  const shown_box& shown() const { return shown_; }

 private:
  QTimer timer_;
  shown_box shown_;
};

TEST(error_box_test, shows_a_modal_stop_box_on_the_interface_thread) {
  box_answerer answerer;
  // The assertion just below relies on show having returned only after the answerer closed the
  // box.
  c_error_box::show("ExeSql ->: no such table\r\ninsert");
  ASSERT_TRUE(answerer.shown().seen);
  EXPECT_EQ(answerer.shown().icon, QMessageBox::Critical);
  EXPECT_EQ(answerer.shown().text, QString("ExeSql ->: no such table\r\ninsert"));
}

// Statement texts and service replies may hold tags; the box shows them as they are.
TEST(error_box_test, tag_like_text_is_shown_as_plain_text) {
  box_answerer answerer;
  c_error_box::show("ExeSql ->: near \"<b>\": syntax error\r\ninsert into t values('<b>x</b>')");
  ASSERT_TRUE(answerer.shown().seen);
  EXPECT_EQ(answerer.shown().format, Qt::PlainText);
}

TEST(error_box_test, a_box_from_a_worker_thread_is_shown_on_the_interface_thread) {
  box_answerer answerer;
  std::thread worker([] { c_error_box::show("连接数据库发生异常"); });
  // The worker does not wait for the box.
  worker.join();
  // The box comes later on the interface thread, so the test waits for the answerer, for ten
  // seconds at most.
  ASSERT_TRUE(wait_until([&] { return answerer.shown().seen; }, 10000));
  EXPECT_EQ(answerer.shown().icon, QMessageBox::Critical);
  EXPECT_EQ(answerer.shown().text, QString("连接数据库发生异常"));
}

TEST(error_box_test, a_capture_takes_boxes_from_every_thread_and_restores_the_real_box) {
  {
    // While boxes lives, no real box appears; the worker is joined before the check, so "two"
    // comes after "one".
    captured_error_boxes boxes;
    c_error_box::show("one");
    std::thread([] { c_error_box::show("two"); }).join();
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"one", "two"}));
  }
  // Once the capture is gone, a real box appears again, which only the answerer can close.
  box_answerer answerer;
  c_error_box::show("three");
  EXPECT_TRUE(answerer.shown().seen);
}

// A fault seen on the screen is found in the player's log too, whoever shows the box.
TEST(error_box_test, every_box_text_is_also_written_to_the_log) {
  const auto folder = std::filesystem::path(testing::TempDir()) / "error_box_log";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string previous_folder = program_folder();
  // Points the log into a fresh folder, so debug.info.txt holds only this test's entries; the old
  // folder is restored for the tests after.
  set_program_folder(folder.string());
  {
    captured_error_boxes boxes;
    c_error_box::show("连接数据库发生异常");
    std::thread([] { c_error_box::show("play one item error"); }).join();
  }
  set_program_folder(previous_folder);
  std::stringstream log;
  // Read in binary mode so the \r\n line ends compared below stay as they were written.
  log << std::ifstream(folder / "debug.info.txt", std::ios::binary).rdbuf();
  EXPECT_NE(log.str().find("  error box: 连接数据库发生异常\r\n"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("  error box: play one item error\r\n"), std::string::npos) << log.str();
}

}  // namespace
