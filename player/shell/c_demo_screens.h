#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QImage;
class QWidget;
class c_morvane_main_window;

// For runs without a display: when MORVANE_SCREENS_DIR names a folder, the player signs
// in as the demo user through the service's own login page (as a user would type it),
// waits until the list handed to it plays, and saves pictures of its windows there as
// PNG files: the main window signed in and playing, the player panel, the play list
// panel, the tray menu, the settings dialog and the download dialog. Each path is
// printed; then the player exits the ordinary way, saving its lists.
class c_demo_screens : public QObject {
  Q_OBJECT

 public:
  explicit c_demo_screens(c_morvane_main_window& window);

  // True once the image holds more than a flat fill: a page has been painted.
  static bool shows_content(const QImage& image);

 private:
  // Polls `ready` until it holds (or the time is up), then runs `next`.
  void wait_for(const std::function<bool()>& ready, const std::function<void()>& next);
  void on_first_page();
  void sign_in();
  void save_windows();
  void save(QWidget& widget, const QString& name);
  void give_up(const char* what);

  c_morvane_main_window& window_;
  QString folder_;
  QTimer poll_;
  std::function<bool()> ready_;
  std::function<void()> next_;
  int polls_left_ = 0;
  bool started_ = false;
};
