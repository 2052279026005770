#pragma once

#include <QWidget>

#include "skin/c_image_list.h"

// A segmented progress bar: the trough of bitmap 150 and, per 1/60 of the way, one
// segment of bitmap 151, six pixels apart.
class c_progress_bar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int control_id = 1110;
  static constexpr int segment_count = 60;
  static constexpr int segment_width = 6;

  // Created visible as a child of parent.
  explicit c_progress_bar(QWidget* parent = nullptr);

  int percentage() const { return percentage_; }
  // Values outside 0..100 are taken as the nearest end.
  void set_percentage(int percentage);
  // How many segments the current percentage lights.
  int lit_segments() const { return percentage_ * segment_count / 100; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percentage_ = 0;
  c_image_list background_;
  c_image_list segment_;
};
