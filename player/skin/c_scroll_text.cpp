#include "skin/c_scroll_text.h"

#include "skin/c_scroll_bar_ex.h"

c_scroll_text::c_scroll_text(QWidget* parent)
    : QPlainTextEdit(parent), scroll_bar_(new c_scroll_bar_ex(Qt::Vertical, this)) {
  setReadOnly(true);
  setVerticalScrollBar(scroll_bar_);
}
