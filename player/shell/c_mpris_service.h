#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <string>

class c_shell_notify;
class i_now_playing;
class i_shell_host;

// The program on the session bus as the desktop's media controls expect it
// (org.mpris.MediaPlayer2.morvane at /org/mpris/MediaPlayer2). Transport commands take
// the tray's way to the panel, sign-in check included; each is run after the bus call
// has been answered, since the check may open a box. Every change of the state, the
// track or the volume is announced with PropertiesChanged: at once when the owner calls
// refresh on a change, and otherwise at the next look of a slow watch. Interface thread
// only.
class c_mpris_service : public QObject {
  Q_OBJECT

 public:
  static inline const QString service_name = QStringLiteral("org.mpris.MediaPlayer2.morvane");
  static inline const QString object_path = QStringLiteral("/org/mpris/MediaPlayer2");
  static constexpr int watch_interval_ms = 1000;

  c_mpris_service(QDBusConnection bus, i_now_playing& now_playing, i_shell_host& host,
                  c_shell_notify& tray);
  ~c_mpris_service() override;

  // Whether the name and the object are on the bus.
  bool registered() const { return registered_; }
  // Announces what changed since the last announcement.
  void refresh();

  QString playback_status() const;
  QVariantMap metadata() const;
  double volume() const;
  void set_volume(double volume);
  qlonglong position() const;

  void play_pause();
  void play();
  void pause();
  void next();
  void previous();
  void raise();
  void quit();

 signals:
  // Another track has begun.
  void track_changed();

 private:
  // What the announced properties are made of, cheap to read and compare at every watch.
  struct panel_state {
    int track = 0;
    bool playing = false;
    int volume = 0;
    std::uint64_t duration = 0;
    std::string title;
    std::string album;
    bool operator==(const panel_state&) const = default;
  };

  panel_state read_panel_state() const;
  QVariantMap player_properties() const;
  void tray_command(int command_id);

  QDBusConnection bus_;
  i_now_playing& now_playing_;
  i_shell_host& host_;
  QPointer<c_shell_notify> tray_;
  bool registered_ = false;
  QVariantMap announced_;
  // The panel's state at the last announcement: the properties are made and compared
  // only when it has changed.
  std::optional<panel_state> announced_state_;
  QTimer watch_;
};
