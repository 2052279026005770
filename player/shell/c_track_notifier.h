#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QWidget>

class i_now_playing;

// Tells the desktop of each new track through its notification service while the main
// window is hidden (listening from the tray); each notice replaces the one before, so
// a long listening session leaves one, not a pile. Interface thread only.
class c_track_notifier : public QObject {
  Q_OBJECT

 public:
  c_track_notifier(QDBusConnection bus, i_now_playing& now_playing, QWidget* main_window);

  // The id the notification service gave the last notice; 0 before the first.
  uint last_notice_id() const { return last_id_; }

 public slots:
  void track_changed();

 private:
  QDBusConnection bus_;
  i_now_playing& now_playing_;
  QPointer<QWidget> main_window_;
  uint last_id_ = 0;
};
