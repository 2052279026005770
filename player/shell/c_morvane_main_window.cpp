#include "shell/c_morvane_main_window.h"

#include <QResizeEvent>
#include <QUrl>
#include <QWebEngineView>

#include "service/http_worker.h"
#include "service/service_endpoints.h"

namespace {

constexpr int start_page_endpoint = 19;

QString version_text() {
  return QStringLiteral("beta ") + "2" + ".0." + "0" + "." + "0";
}

}  // namespace

c_morvane_main_window::c_morvane_main_window(QWidget* parent) : QDialog(parent) {
  init_dialog();
}

void c_morvane_main_window::init_dialog() {
  setWindowTitle(QStringLiteral("Morvane 岚屿 ") + version_text());
  resize(client_width, client_height);
  start_http_worker();

  main_browser_ = new QWebEngineView(this);
  main_browser_->setProperty("control_id", main_browser_id);
  layout_children();

  // The start page waits three seconds so the window is up before the network is.
  timer_100_.setSingleShot(true);
  timer_100_.setInterval(deferred_start_ms);
  connect(&timer_100_, &QTimer::timeout, this, &c_morvane_main_window::on_timer_100);
  timer_100_.start();
}

void c_morvane_main_window::on_timer_100() {
  main_browser_->load(QUrl(QString::fromStdString(get_service_url(start_page_endpoint))));
}

void c_morvane_main_window::layout_children() {
  const int w = width();
  const int h = height();
  main_browser_->setGeometry(2, 2, w - 4, h - 80);
}

void c_morvane_main_window::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layout_children();
}
