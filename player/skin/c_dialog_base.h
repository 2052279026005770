#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>

#include "skin/c_window_drag.h"

class i_tray_window;

// A dialog without the system frame that paints its own: a dark border, a title bar from
// the skin and three title buttons (close, minimise, and "more", which asks the tray
// window for its menu). It is dragged by its title bar. Derived dialogs lay out their
// controls inside contentsRect().
class c_dialog_base : public QDialog {
  Q_OBJECT

 public:
  // The system metrics the frame is measured with: caption button height and sizing
  // frame thickness.
  static constexpr int caption_button_height = 18;
  static constexpr int frame_thickness = 4;

  explicit c_dialog_base(QWidget* parent = nullptr);

  // The tray window that shows the menu of the third title button; may stay unset.
  void set_tray_window(i_tray_window* tray_window) { tray_window_ = tray_window; }
  const QFont& title_font() const { return title_font_; }

  QRect title_bar_rect() const;
  QRect close_rect() const;
  QRect minimise_rect() const;
  QRect more_rect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void paint_frame(QPainter& painter) const;

  QFont title_font_;
  i_tray_window* tray_window_ = nullptr;
  c_window_drag drag_;
};
