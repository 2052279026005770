#include "shell/c_auto_update_tip.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QUrl>

#include "common/debug_log.h"
#include "common/program_folder.h"
#include "shell/i_shell_host.h"
#include "skin/c_mem_dc.h"
#include "skin/skin_drawing.h"

namespace {

const QColor idle_colour(21, 145, 202);

}  // namespace

c_auto_update_tip::c_auto_update_tip(i_shell_host& host, QWidget* panel)
    : QWidget(panel), host_(host) {
  setObjectName(QStringLiteral("auto_update_tip"));
  update_cursor();
}

void c_auto_update_tip::show_notice() {
  notice_shown_ = true;
  update_cursor();
  update();
}

void c_auto_update_tip::offer_upgrade(const QString& message) {
  QMessageBox offer(QMessageBox::Information, QStringLiteral("morvane"), message,
                    QMessageBox::Ok | QMessageBox::Cancel, window());
  offer.setTextFormat(Qt::PlainText);
  const bool upgrade = offer.exec() == QMessageBox::Ok;
  show_notice();
  if (upgrade) upgrade_now();
}

void c_auto_update_tip::set_idle_text(const QString& text) {
  idle_text_ = text;
  update();
}

void c_auto_update_tip::set_link(const QString& address) {
  link_ = address;
  update_cursor();
}

void c_auto_update_tip::upgrade_now() {
  if (notice_shown_) {
    const QString updater = QString::fromStdString(program_folder() + "/" + updater_name);
    // The player ends whether or not the updater could be started, as it always has.
    if (!QProcess::startDetached(updater, {})) {
      debug_log("the updater could not be started: " + updater.toStdString());
    }
    host_.exit_program();
    return;
  }
  if (!link_.isEmpty()) QDesktopServices::openUrl(QUrl(link_));
}

void c_auto_update_tip::update_cursor() {
  if (notice_shown_ || !link_.isEmpty()) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

void c_auto_update_tip::paintEvent(QPaintEvent*) {
  QPainter target(this);
  c_mem_dc surface(this, target, rect(), true);
  QPainter& painter = surface.painter();
  draw_image(painter, "autoTip.bmp", QPoint(0, 0));
  painter.setPen(notice_shown_ ? notice_colour_ : idle_colour);
  const QString text = notice_shown_ ? QString::fromUtf8(notice_text) : idle_text_;
  painter.drawText(QPoint(1, 1 + painter.fontMetrics().ascent()), text);
}

void c_auto_update_tip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) upgrade_now();
}
