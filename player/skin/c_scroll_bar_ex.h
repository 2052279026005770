#pragma once

#include <QScrollBar>

// The skinned scroll bar: it shows only a small dark square at its top left, so the
// skin behind it stays visible; it scrolls like any scroll bar.
class c_scroll_bar_ex : public QScrollBar {
  Q_OBJECT

 public:
  explicit c_scroll_bar_ex(Qt::Orientation orientation, QWidget* parent = nullptr);

  static QRect square_rect() { return QRect(1, 1, 10, 10); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};
