#include "c_load_morvane.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace {

// The window is 284 x 34 dialog units with its text at (107, 12), 68 x 8; at the
// 8-point dialog font a unit is about 1.5 pixels across and 1.625 down.
constexpr int width_px = 426;
constexpr int height_px = 55;

}  // namespace

c_load_morvane::c_load_morvane() {
  setWindowTitle(QString::fromUtf8("Morvane 岚屿"));
  setFixedSize(width_px, height_px);
  auto* text = new QLabel(QString::fromUtf8("正在加载,请稍候..."), this);
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  text->move(160, 19);
  text->adjustSize();
}

void c_load_morvane::show_while_loading(bool topmost) {
  setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (auto* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  QTimer::singleShot(shown_ms, this, &QWidget::hide);
}
