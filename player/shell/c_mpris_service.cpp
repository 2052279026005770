#include "shell/c_mpris_service.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUrl>
#include <algorithm>

#include "common/program_folder.h"
#include "shell/c_mpris_player_adaptor.h"
#include "shell/c_mpris_root_adaptor.h"
#include "shell/c_shell_notify.h"
#include "shell/i_now_playing.h"
#include "shell/i_shell_host.h"

namespace {

const QString player_interface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The bus counts time in microseconds, the engine in 100-nanosecond units.
qlonglong microseconds(std::uint64_t engine_time) {
  return static_cast<qlonglong>(engine_time / 10);
}

}  // namespace

c_mpris_service::c_mpris_service(QDBusConnection bus, i_now_playing& now_playing,
                                 i_shell_host& host, c_shell_notify& tray)
    : bus_(std::move(bus)), now_playing_(now_playing), host_(host), tray_(&tray) {
  new c_mpris_root_adaptor(*this);
  new c_mpris_player_adaptor(*this);
  registered_ = bus_.isConnected() &&
                bus_.registerObject(object_path, this, QDBusConnection::ExportAdaptors) &&
                bus_.registerService(service_name);
  announced_ = player_properties();
  // The panel's state also changes from the engine's side (a track ends, the next
  // starts), so it is compared at a short interval rather than only after commands.
  watch_.setInterval(watch_interval_ms);
  connect(&watch_, &QTimer::timeout, this, &c_mpris_service::refresh);
  if (bus_.isConnected()) watch_.start();
}

c_mpris_service::~c_mpris_service() {
  if (!registered_) return;
  bus_.unregisterService(service_name);
  bus_.unregisterObject(object_path);
}

void c_mpris_service::refresh() {
  panel_state state = read_panel_state();
  if (state == announced_state_) return;
  const int announced_track = announced_state_ ? announced_state_->track : 0;
  const bool another_track = state.track != announced_track;
  announced_state_ = std::move(state);
  if (another_track) emit track_changed();
  const QVariantMap now = player_properties();
  QVariantMap changed;
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    if (announced_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  }
  announced_ = now;
  if (changed.isEmpty() || !registered_) return;
  QDBusMessage signal =
      QDBusMessage::createSignal(object_path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  signal << player_interface << changed << QStringList();
  bus_.send(signal);
}

c_mpris_service::panel_state c_mpris_service::read_panel_state() const {
  return {now_playing_.track_number(),   now_playing_.playing(),     now_playing_.volume_percent(),
          now_playing_.track_duration(), now_playing_.track_title(), now_playing_.track_album()};
}

QVariantMap c_mpris_service::player_properties() const {
  return {{QStringLiteral("PlaybackStatus"), playback_status()},
          {QStringLiteral("Metadata"), metadata()},
          {QStringLiteral("Volume"), volume()}};
}

QString c_mpris_service::playback_status() const {
  if (now_playing_.track_number() == 0) return QStringLiteral("Stopped");
  return now_playing_.playing() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap c_mpris_service::metadata() const {
  const int track = now_playing_.track_number();
  if (track == 0) {
    return {{QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
  }
  const QString art = QString::fromStdString(program_folder() + "/config/album.jpg");
  return {
      {QStringLiteral("mpris:trackid"),
       QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/morvane/track/%1").arg(track)))},
      {QStringLiteral("mpris:length"), microseconds(now_playing_.track_duration())},
      {QStringLiteral("xesam:title"), QString::fromStdString(now_playing_.track_title())},
      {QStringLiteral("xesam:album"), QString::fromStdString(now_playing_.track_album())},
      {QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(art).toString()},
  };
}

double c_mpris_service::volume() const {
  return now_playing_.volume_percent() / 100.0;
}

void c_mpris_service::set_volume(double volume) {
  now_playing_.set_volume_percent(static_cast<int>(std::clamp(volume, 0.0, 1.0) * 100 + 0.5));
  refresh();
}

qlonglong c_mpris_service::position() const {
  return microseconds(now_playing_.track_position());
}

void c_mpris_service::play_pause() {
  tray_command(c_shell_notify::command_play_pause);
}

void c_mpris_service::play() {
  if (!host_.panel_playing()) play_pause();
}

void c_mpris_service::pause() {
  if (host_.panel_playing()) play_pause();
}

void c_mpris_service::next() {
  tray_command(c_shell_notify::command_next);
}

void c_mpris_service::previous() {
  tray_command(c_shell_notify::command_previous);
}

void c_mpris_service::raise() {
  tray_command(c_shell_notify::command_show_main_window);
}

void c_mpris_service::quit() {
  tray_command(c_shell_notify::command_exit);
}

void c_mpris_service::tray_command(int command_id) {
  QMetaObject::invokeMethod(
      this,
      [this, command_id] {
        if (tray_) tray_->run_command(command_id);
        refresh();
      },
      Qt::QueuedConnection);
}
