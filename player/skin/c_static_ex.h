#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>
#include <string>

// A skinned label: word-wrapped text, vertically centred, over whatever its parent
// painted below it, optionally after a small skin image.
class c_static_ex : public QWidget {
  Q_OBJECT

 public:
  explicit c_static_ex(const QString& text = {}, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  void set_text(const QString& text);
  const QColor& text_colour() const { return text_colour_; }
  void set_text_colour(const QColor& colour);
  // Without a font of its own the label writes in the surface's "Tahoma" 13 px.
  void set_font(const QFont& font);
  void set_icon_image(const std::string& name);
  int hover() const { return hover_; }

  // Space between the icon's right edge and the text.
  static constexpr int icon_gap = 5;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString text_;
  QColor text_colour_;
  std::optional<QFont> font_;
  std::string icon_image_;
  int hover_ = 0;
};
