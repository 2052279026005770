#include "shell/c_track_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "shell/i_now_playing.h"

namespace {

constexpr int default_expiry = -1;

}  // namespace

c_track_notifier::c_track_notifier(QDBusConnection bus, i_now_playing& now_playing,
                                   QWidget* main_window)
    : bus_(std::move(bus)), now_playing_(now_playing), main_window_(main_window) {}

void c_track_notifier::track_changed() {
  if (!bus_.isConnected() || now_playing_.track_number() == 0) return;
  if (main_window_ && main_window_->isVisible()) return;
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  notify << QStringLiteral("Morvane") << last_id_ << QStringLiteral("morvane")
         << QString::fromStdString(now_playing_.track_title())
         << QString::fromStdString(now_playing_.track_album()) << QStringList() << QVariantMap()
         << default_expiry;
  // Without a notification service the call fails and the program plays on silently.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<uint> reply = *finished;
            if (reply.isValid()) last_id_ = reply.value();
            finished->deleteLater();
          });
}
