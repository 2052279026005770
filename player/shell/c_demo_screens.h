#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QImage;
class QWidget;
class c_morvane_main_window;

// For runs without a display: when MORVANE_SCREENS_DIR names a folder, pictures of the
// player's windows are saved there as PNG files once the main browser has finished
// loading its first page (and it has really been painted): the main window
// (main_window.png) and the play list panel, opened over it (play_list_panel.png). Each
// path is printed; then the player exits the ordinary way, saving its lists.
class c_demo_screens : public QObject {
  Q_OBJECT

 public:
  explicit c_demo_screens(c_morvane_main_window& window);

  // True once the image holds more than a flat fill: a page has been painted.
  static bool shows_content(const QImage& image);

 private:
  void on_load_finished(bool ok);
  void try_grab();
  void save(QWidget& widget, const QString& name);

  c_morvane_main_window& window_;
  QString folder_;
  QTimer retry_;
  int attempts_left_ = 40;
};
