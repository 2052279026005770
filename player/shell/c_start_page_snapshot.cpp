#include "shell/c_start_page_snapshot.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QWebEngineView>
#include <cstdio>

#include "shell/c_morvane_main_window.h"

c_start_page_snapshot::c_start_page_snapshot(c_morvane_main_window& window)
    : window_(window), file_(qEnvironmentVariable("MORVANE_SCREENSHOT")) {
  if (file_.isEmpty()) return;
  retry_.setInterval(250);
  connect(&retry_, &QTimer::timeout, this, &c_start_page_snapshot::try_grab);
  connect(window_.main_browser(), &QWebEngineView::loadFinished, this,
          &c_start_page_snapshot::on_load_finished);
}

bool c_start_page_snapshot::shows_content(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 16) return true;
    }
  }
  return false;
}

void c_start_page_snapshot::on_load_finished(bool ok) {
  if (!ok) {
    std::fprintf(stderr, "morvane: the start page did not load: %s\n",
                 qPrintable(window_.main_browser()->url().toString()));
    window_.exit_program();
    return;
  }
  retry_.start();
}

void c_start_page_snapshot::try_grab() {
  QImage image = window_.grab().toImage();
  if (!shows_content(image) && --attempts_left_ > 0) return;
  retry_.stop();
  if (!image.save(file_, "PNG")) {
    std::fprintf(stderr, "morvane: cannot write the screenshot %s\n", qPrintable(file_));
  } else {
    std::printf("morvane: screenshot of the start page: %s\n", qPrintable(file_));
    std::fflush(stdout);
  }
  window_.exit_program();
}
