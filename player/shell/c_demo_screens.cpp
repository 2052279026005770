#include "shell/c_demo_screens.h"

#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QWebEngineView>
#include <cstdio>

#include "browser/c_html_view_ex.h"
#include "playlists/c_media_player_play_list.h"
#include "shell/c_morvane_main_window.h"

namespace {

constexpr int retry_ms = 250;
constexpr int settle_ms = 300;

// Lets the windows system and the widgets paint what was just shown.
void settle() {
  QEventLoop loop;
  QTimer::singleShot(settle_ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

c_demo_screens::c_demo_screens(c_morvane_main_window& window)
    : window_(window), folder_(qEnvironmentVariable("MORVANE_SCREENS_DIR")) {
  if (folder_.isEmpty()) return;
  QDir().mkpath(folder_);
  retry_.setInterval(retry_ms);
  connect(&retry_, &QTimer::timeout, this, &c_demo_screens::try_grab);
  connect(window_.main_browser(), &QWebEngineView::loadFinished, this,
          &c_demo_screens::on_load_finished);
}

bool c_demo_screens::shows_content(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) {
      colours.insert(image.pixel(x, y));
      if (colours.size() > 16) return true;
    }
  }
  return false;
}

void c_demo_screens::on_load_finished(bool ok) {
  if (retry_.isActive()) return;
  if (!ok) {
    std::fprintf(stderr, "morvane: the start page did not load: %s\n",
                 qPrintable(window_.main_browser()->url().toString()));
    window_.exit_program();
    return;
  }
  retry_.start();
}

void c_demo_screens::try_grab() {
  const QImage browser = window_.main_browser()->grab().toImage();
  if (!shows_content(browser) && --attempts_left_ > 0) return;
  retry_.stop();
  save(window_, "main_window.png");
  if (c_media_player_play_list* panel = window_.play_list_panel()) {
    panel->show_tab(panel->shown_tab());
    if (!panel->isVisible()) panel->toggle_visible();
    settle();
    save(*panel, "play_list_panel.png");
  }
  window_.exit_program();
}

void c_demo_screens::save(QWidget& widget, const QString& name) {
  const QString file = QDir(folder_).filePath(name);
  if (!widget.grab().save(file, "PNG")) {
    std::fprintf(stderr, "morvane: cannot write the screenshot %s\n", qPrintable(file));
    return;
  }
  std::printf("morvane: screenshot: %s\n", qPrintable(file));
  std::fflush(stdout);
}
