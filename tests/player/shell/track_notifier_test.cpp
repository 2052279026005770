// Track notices sent to a notification service on a private session bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <vector>

#include "common/program_folder.h"
#include "now_playing_record.h"
#include "recording_shell_host.h"
#include "shell/c_mpris_service.h"
#include "shell/c_shell_notify.h"
#include "shell/c_track_notifier.h"
#include "support/private_session_bus.h"
#include "support/qt_wait.h"

// A small notification service on its own bus connection: it records each notice and
// hands out ids as a desktop's would, reusing the id of a notice that is replaced.
class notification_server : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct notice {
    QString app_name;
    uint replaces_id;
    QString summary;
    QString body;
  };

 public slots:
  uint Notify(const QString& app_name, uint replaces_id, const QString&, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int) {
    notices.push_back({app_name, replaces_id, summary, body});
    return replaces_id != 0 ? replaces_id : next_id_++;
  }

 public:
  std::vector<notice> notices;

 private:
  uint next_id_ = 41;
};

namespace {

// The panel's state stands in as a plain record (now_playing_record.h); the
// notices go over a real bus to a service that answers as a desktop's does.
class track_notifier_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().isEmpty()) << "no dbus-daemon";
    set_program_folder(folder_.path().toStdString());
    desktop_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus_.address(), QStringLiteral("desktop")));
    ASSERT_TRUE(desktop_->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server_,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop_->registerService(QStringLiteral("org.freedesktop.Notifications")));
    player_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus_.address(), QStringLiteral("player")));
    service_ = std::make_unique<c_mpris_service>(*player_, now_playing_, host_, tray_);
    notifier_ = std::make_unique<c_track_notifier>(*player_, now_playing_, &main_window_);
    QObject::connect(service_.get(), &c_mpris_service::track_changed, notifier_.get(),
                     &c_track_notifier::track_changed);
  }
  void TearDown() override {
    notifier_.reset();
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("player"));
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    set_program_folder({});
  }

  bool notices_reach(std::size_t count) {
    return wait_until([&] { return server_.notices.size() >= count; }, 5000);
  }
  static void settle() {
    wait_until([] { return false; }, 2 * c_mpris_service::watch_interval_ms);
  }

  private_session_bus bus_;
  QTemporaryDir folder_;
  notification_server server_;
  recording_shell_host host_;
  QWidget main_window_;
  c_shell_notify tray_{host_, &main_window_};
  now_playing_record now_playing_;
  std::unique_ptr<QDBusConnection> desktop_;
  std::unique_ptr<QDBusConnection> player_;
  std::unique_ptr<c_mpris_service> service_;
  std::unique_ptr<c_track_notifier> notifier_;
};

TEST_F(track_notifier_test, listening_from_the_tray_each_track_replaces_the_last_notice) {
  now_playing_.start("Short Bell", "Hill");
  ASSERT_TRUE(notices_reach(1));
  EXPECT_EQ(server_.notices[0].app_name, QStringLiteral("Morvane"));
  EXPECT_EQ(server_.notices[0].summary, QStringLiteral("Short Bell"));
  EXPECT_EQ(server_.notices[0].body, QStringLiteral("Hill"));
  EXPECT_EQ(server_.notices[0].replaces_id, 0u);
  ASSERT_TRUE(wait_until([&] { return notifier_->last_notice_id() == 41; }, 5000));

  now_playing_.start("晨潮", "Tide");
  ASSERT_TRUE(notices_reach(2));
  EXPECT_EQ(server_.notices[1].summary, QStringLiteral("晨潮"));
  EXPECT_EQ(server_.notices[1].replaces_id, 41u) << "the second replaces the first";
  settle();
  EXPECT_EQ(server_.notices.size(), 2u) << "one notice per track";
}

TEST_F(track_notifier_test, nothing_is_shown_while_the_main_window_is_on_screen) {
  main_window_.show();
  now_playing_.start("Short Bell", "Hill");
  settle();
  settle();
  EXPECT_TRUE(server_.notices.empty());
  main_window_.hide();
  now_playing_.start("Morning Tide", "Sea");
  ASSERT_TRUE(notices_reach(1));
  EXPECT_EQ(server_.notices[0].summary, QStringLiteral("Morning Tide"));
}

TEST_F(track_notifier_test, without_a_notification_service_the_player_goes_on) {
  desktop_->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  now_playing_.start("Short Bell", "Hill");
  settle();
  settle();
  EXPECT_EQ(notifier_->last_notice_id(), 0u);
  // The service comes (back): the next track is told again, as a fresh notice.
  ASSERT_TRUE(desktop_->registerService(QStringLiteral("org.freedesktop.Notifications")));
  now_playing_.start("Morning Tide", "Sea");
  ASSERT_TRUE(notices_reach(1));
  EXPECT_EQ(server_.notices[0].replaces_id, 0u);
}

}  // namespace

#include "track_notifier_test.moc"
