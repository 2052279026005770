#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class c_morvane_main_window;

// For runs without a display: when MORVANE_SCREENSHOT names a file, the first page
// the main browser finishes loading is saved there as a PNG of the whole window
// (once it has really been painted), the path is printed, and the window ends.
class c_start_page_snapshot : public QObject {
  Q_OBJECT

 public:
  explicit c_start_page_snapshot(c_morvane_main_window& window);

  // True once the image holds more than a flat fill: a page has been painted.
  static bool shows_content(const QImage& image);

 private:
  void on_load_finished(bool ok);
  void try_grab();

  c_morvane_main_window& window_;
  QString file_;
  QTimer retry_;
  int attempts_left_ = 40;
};
