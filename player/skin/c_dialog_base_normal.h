#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QPointer>

#include "skin/c_window_drag.h"

// A dialog with a simple frame painted inside its client area: a light title strip with
// the window title and a small close image, a white body, dragged by its title strip.
// It centres itself on its parent when first shown, or, without one, on the screen of the
// program's main window; plain labels get a white background.
class c_dialog_base_normal : public QDialog {
  Q_OBJECT

 public:
  explicit c_dialog_base_normal(QWidget* parent = nullptr);

  // The window whose screen dialogs without a parent centre on (interface thread only).
  static void set_anchor_window(QWidget* main_window);

  const QFont& title_font() const { return title_font_; }
  QRect title_rect() const;
  QRect body_rect() const;
  QRect close_rect() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void init_dialog();
  void centre();
  bool in_drag_area(QPoint p) const;

  QFont title_font_;
  bool initialised_ = false;
  c_window_drag drag_;
  static inline QPointer<QWidget> anchor_window_;
};
