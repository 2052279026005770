#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Answers the modal windows (message boxes, the name dialog, a dialog run by exec) that
// open while it lives, one queued answer per window, in order. An answer returns false
// to be asked again on the next tick (to wait for a reply to arrive first). A window
// that opens with no answer queued is recorded as unexpected and rejected, so a test
// never hangs on it. Timers do not fire inside their own handler, so an answer that
// opens another modal window must defer that step (QTimer::singleShot).
class modal_answers {
 public:
  struct seen_box {
    QMessageBox::Icon icon;
    std::string text;
  };
  using answer = std::function<bool(QWidget& window)>;

  modal_answers() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(10);
  }

  void push(answer next) { answers_.push_back(std::move(next)); }
  // Presses a button of the message box that opens next.
  void press(QMessageBox::StandardButton button) {
    push([button](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      if (!box) return false;
      // Clicked, not just closed: some callers read the clicked button.
      if (QAbstractButton* pressed = box->button(button)) {
        pressed->click();
      } else {
        box->done(button);
      }
      return true;
    });
  }

  std::size_t pending() const { return answers_.size(); }
  const std::vector<seen_box>& boxes() const { return boxes_; }
  std::vector<std::string> box_texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_) texts.push_back(box.text);
    return texts;
  }
  int unexpected() const { return unexpected_; }

 private:
  void poll() {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || window == answered_.data()) return;
    if (answers_.empty()) {
      note(*window);
      ++unexpected_;
      answered_ = window;
      if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->reject();
      } else {
        window->close();
      }
      return;
    }
    // Taken off first: an answer may run a nested event loop that polls again.
    auto next = std::move(answers_.front());
    answers_.pop_front();
    const QPointer<QWidget> before = answered_;
    answered_ = window;
    const std::size_t noted = boxes_.size();
    note(*window);
    if (!next(*window)) {
      boxes_.resize(noted);
      answers_.push_front(std::move(next));
      answered_ = before;
    }
  }

  void note(QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
      boxes_.push_back({box->icon(), box->text().toStdString()});
    }
  }

  QTimer timer_;
  std::deque<answer> answers_;
  std::vector<seen_box> boxes_;
  QPointer<QWidget> answered_;
  int unexpected_ = 0;
};
