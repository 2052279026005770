#pragma once

#include <QPlainTextEdit>

class c_scroll_bar_ex;

// A read-only text that scrolls with the skinned scroll bar; it adds no painting of its
// own to the text view.
class c_scroll_text : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit c_scroll_text(QWidget* parent = nullptr);

  c_scroll_bar_ex* scroll_bar() const { return scroll_bar_; }

 private:
  c_scroll_bar_ex* scroll_bar_;
};
