// The player on a private session bus, driven and read with gdbus and watched with
// dbus-monitor as the desktop's media controls would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "common/program_folder.h"
#include "now_playing_record.h"
#include "recording_shell_host.h"
#include "shell/c_mpris_service.h"
#include "shell/c_shell_notify.h"
#include "support/private_session_bus.h"
#include "support/qt_wait.h"

namespace {

const QString name = QStringLiteral("org.mpris.MediaPlayer2.morvane");
const QString path = QStringLiteral("/org/mpris/MediaPlayer2");

class mpris_service_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().isEmpty()) << "no dbus-daemon";
    set_program_folder(folder_.path().toStdString());
    connection_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(bus_.address(), QStringLiteral("mpris_service_test")));
    ASSERT_TRUE(connection_->isConnected());
    service_ = std::make_unique<c_mpris_service>(*connection_, now_playing_, host_, tray_);
    ASSERT_TRUE(service_->registered());
  }
  void TearDown() override {
    if (monitor_.state() != QProcess::NotRunning) {
      monitor_.terminate();
      monitor_.waitForFinished(3000);
    }
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("mpris_service_test"));
    set_program_folder({});
  }

  QString get(const QString& interface, const QString& property) {
    return bus_.call(name, path, QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                     {interface, property});
  }
  QString get_player(const QString& property) {
    return get(QStringLiteral("org.mpris.MediaPlayer2.Player"), property);
  }
  QString call_player(const QString& method) {
    return bus_.call(name, path, QStringLiteral("org.mpris.MediaPlayer2.Player.") + method);
  }
  // Lets the commands queued behind the bus replies run.
  static void settle() {
    wait_until([] { return false; }, 100);
  }

  // Starts watching the object's PropertiesChanged signals.
  void watch_signals() {
    monitor_.start(QStringLiteral("dbus-monitor"),
                   {QStringLiteral("--address"), bus_.address(),
                    QStringLiteral("type='signal',path='/org/mpris/MediaPlayer2',"
                                   "interface='org.freedesktop.DBus.Properties',"
                                   "member='PropertiesChanged'")});
    ASSERT_TRUE(monitor_.waitForStarted(5000));
    // dbus-monitor first reports its own name being taken.
    wait_until([this] { return monitor_output().contains("NameAcquired"); }, 5000);
    seen_.clear();
  }
  QString monitor_output() {
    seen_ += QString::fromUtf8(monitor_.readAllStandardOutput());
    return seen_;
  }
  int signals_seen() { return monitor_output().count(QStringLiteral("member=PropertiesChanged")); }

  private_session_bus bus_;
  QTemporaryDir folder_;
  recording_shell_host host_;
  QWidget main_window_;
  c_shell_notify tray_{host_, &main_window_};
  now_playing_record now_playing_;
  std::unique_ptr<QDBusConnection> connection_;
  std::unique_ptr<c_mpris_service> service_;
  QProcess monitor_;
  QString seen_;
};

TEST_F(mpris_service_test, the_root_object_names_the_program_and_raises_or_ends_it) {
  const QString root = QStringLiteral("org.mpris.MediaPlayer2");
  EXPECT_EQ(get(root, QStringLiteral("Identity")), QStringLiteral("(<'Morvane'>,)\n"));
  EXPECT_EQ(get(root, QStringLiteral("DesktopEntry")), QStringLiteral("(<'morvane'>,)\n"));
  EXPECT_EQ(get(root, QStringLiteral("CanQuit")), QStringLiteral("(<true>,)\n"));
  EXPECT_EQ(get(root, QStringLiteral("CanRaise")), QStringLiteral("(<true>,)\n"));
  EXPECT_EQ(bus_.call(name, path, QStringLiteral("org.mpris.MediaPlayer2.Raise")),
            QStringLiteral("()\n"));
  settle();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"show"}));
  bus_.call(name, path, QStringLiteral("org.mpris.MediaPlayer2.Quit"));
  settle();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"show", "exit"}));
}

TEST_F(mpris_service_test, transport_commands_reach_the_panel_as_the_trays_do) {
  host_.login_state_ = 101;
  struct {
    bool playing;
    const char* method;
    std::vector<std::string> expected;
  } rows[] = {
      {false, "PlayPause", {"388"}}, {true, "PlayPause", {"385"}},
      {false, "Play", {"388"}},      {true, "Play", {}},
      {true, "Pause", {"385"}},      {false, "Pause", {}},
      {true, "Stop", {"385"}},       {false, "Next", {"386"}},
      {true, "Previous", {"384"}},
  };
  for (const auto& row : rows) {
    host_.playing_ = row.playing;
    host_.calls.clear();
    EXPECT_EQ(call_player(QString::fromUtf8(row.method)), QStringLiteral("()\n")) << row.method;
    settle();
    EXPECT_EQ(host_.calls, row.expected) << row.method << " playing " << row.playing;
  }
}

TEST_F(mpris_service_test, a_command_before_sign_in_asks_for_it_after_the_bus_has_its_answer) {
  host_.login_state_ = 0;
  // The box waits for the user in an event loop of its own; this answers it there.
  QString asked;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = box->text();
      box->done(QMessageBox::Ok);
    }
  });
  answer.start();
  // The call comes back although the box that follows waits for the user.
  EXPECT_EQ(call_player(QStringLiteral("PlayPause")), QStringLiteral("()\n"));
  ASSERT_TRUE(wait_until([&] { return !asked.isEmpty(); }, 5000));
  EXPECT_EQ(asked, QStringLiteral("请先登录,然后再尝试播放"));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(mpris_service_test, status_and_metadata_follow_the_panel) {
  EXPECT_EQ(get_player(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Stopped'>,)\n"));
  EXPECT_TRUE(get_player(QStringLiteral("Metadata")).contains("NoTrack"));
  now_playing_.track_ = 3;
  now_playing_.title_ = "晨潮";
  now_playing_.album_ = "Tide";
  now_playing_.duration_ = 1800000000;  // three minutes
  now_playing_.position_ = 650000000;
  now_playing_.playing_ = true;
  EXPECT_EQ(get_player(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Playing'>,)\n"));
  const QString metadata = get_player(QStringLiteral("Metadata"));
  EXPECT_TRUE(metadata.contains("'mpris:trackid': <objectpath '/org/morvane/track/3'>"))
      << metadata.toStdString();
  EXPECT_TRUE(metadata.contains("'xesam:title': <'晨潮'>")) << metadata.toStdString();
  EXPECT_TRUE(metadata.contains("'xesam:album': <'Tide'>")) << metadata.toStdString();
  EXPECT_TRUE(metadata.contains("'mpris:length': <int64 180000000>")) << metadata.toStdString();
  EXPECT_TRUE(metadata.contains(
      QStringLiteral("'mpris:artUrl': <'file://%1/config/album.jpg'>").arg(folder_.path())))
      << metadata.toStdString();
  EXPECT_EQ(get_player(QStringLiteral("Position")), QStringLiteral("(<int64 65000000>,)\n"));
  EXPECT_EQ(get_player(QStringLiteral("Volume")), QStringLiteral("(<0.80000000000000004>,)\n"));
  now_playing_.playing_ = false;
  EXPECT_EQ(get_player(QStringLiteral("PlaybackStatus")), QStringLiteral("(<'Paused'>,)\n"));
  for (const char* flag : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanControl"}) {
    EXPECT_EQ(get_player(QString::fromUtf8(flag)), QStringLiteral("(<true>,)\n")) << flag;
  }
}

TEST_F(mpris_service_test, every_change_is_announced_once) {
  watch_signals();
  now_playing_.playing_ = true;
  now_playing_.track_ = 1;
  now_playing_.title_ = "First";
  ASSERT_TRUE(wait_until([this] { return signals_seen() == 1; }, 5000));
  EXPECT_TRUE(monitor_output().contains("\"Playing\"")) << seen_.toStdString();
  EXPECT_TRUE(seen_.contains("\"First\"")) << seen_.toStdString();

  now_playing_.track_ = 2;
  now_playing_.title_ = "Second";
  ASSERT_TRUE(wait_until([this] { return signals_seen() == 2; }, 5000));
  EXPECT_TRUE(monitor_output().contains("\"Second\"")) << seen_.toStdString();

  now_playing_.playing_ = false;
  ASSERT_TRUE(wait_until([this] { return signals_seen() == 3; }, 5000));
  EXPECT_TRUE(monitor_output().contains("\"Paused\"")) << seen_.toStdString();

  // The volume set from the desktop reaches the panel and is announced as well.
  bus_.run(QStringLiteral("gdbus"),
           {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), name,
            QStringLiteral("--object-path"), path, QStringLiteral("--method"),
            QStringLiteral("org.freedesktop.DBus.Properties.Set"),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Volume"),
            QStringLiteral("<0.25>")});
  EXPECT_EQ(now_playing_.volume_, 25);
  ASSERT_TRUE(wait_until([this] { return signals_seen() == 4; }, 5000));
  EXPECT_TRUE(monitor_output().contains("double 0.25")) << seen_.toStdString();

  // Nothing changes, nothing is said.
  settle();
  settle();
  EXPECT_EQ(signals_seen(), 4);
}

TEST(mpris_service, without_a_bus_the_program_runs_on_unregistered) {
  recording_shell_host host;
  QWidget window;
  c_shell_notify tray(host, &window);
  now_playing_record now_playing;
  c_mpris_service service(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"),
                                                        QStringLiteral("no_bus")),
                          now_playing, host, tray);
  EXPECT_FALSE(service.registered());
  service.refresh();
  QDBusConnection::disconnectFromBus(QStringLiteral("no_bus"));
}

}  // namespace
