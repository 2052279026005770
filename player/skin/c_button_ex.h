#pragma once

#include <QAbstractButton>
#include <string>

#include "skin/c_image_list.h"

// A skinned button, drawn by the program: a check/radio item with a check mark from
// bitmap 162 (kind 1), or a push button with a double 3-D frame (kinds 2 and 3), each
// with up to three skin images for its normal, hover and pressed looks. A click emits
// clicked() like any button; the owner dispatches on control_id().
class c_button_ex : public QAbstractButton {
  Q_OBJECT

 public:
  enum kind_id { check_item = 1, default_push = 2, second_push = 3 };

  // The states the painting follows, each 0 or 1.
  struct button_state {
    int checked = 0;
    int hover = 0;
    int pressed = 0;
  };

  // A kind-2 button without caption or id; the layout tables create the others.
  explicit c_button_ex(QWidget* parent = nullptr);
  c_button_ex(int kind, const QString& caption, const QRect& rect, int control_id, QWidget* parent);

  int kind() const { return kind_; }
  int control_id() const { return control_id_; }
  const button_state& state() const { return state_; }

  // pressed may be empty: the normal image is shown while pressed.
  void set_images(const std::string& normal, const std::string& hover, const std::string& pressed);
  const std::string& image_normal() const { return image_normal_; }
  const std::string& image_hover() const { return image_hover_; }
  const std::string& image_pressed() const { return image_pressed_; }

  // Sets the checked state and repaints.
  void set_check(int checked);

  // The skin image the current state shows.
  const std::string& current_image() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QColor text_colour() const;

  int kind_ = default_push;
  int control_id_ = 0;
  button_state state_;
  std::string image_normal_;
  std::string image_hover_;
  std::string image_pressed_;
  c_image_list check_images_;
};
