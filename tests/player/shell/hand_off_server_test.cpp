// The player's hand-off socket, with real sender processes (hand_off_sender) and, in one
// test, the real plug-in delivering a page's play call.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/c_config_store.h"
#include "common/instance_marker_name.h"
#include "common/program_folder.h"
#include "loaded_plugin.h"
#include "shell/c_hand_off_server.h"
#include "support/qt_wait.h"
#include "support/spawned_process.h"

namespace {

class hand_off_server_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    set_program_folder(folder_.path().toStdString());
    ASSERT_TRUE(server_.listen(instance_socket_name()));
  }
  void TearDown() override { set_program_folder(""); }

  // Runs the sender with these arguments and keeps the interface thread going until it
  // ends; its exit status.
  int run_sender(std::vector<std::string> arguments) {
    return finish(*start_sender(std::move(arguments)));
  }
  std::unique_ptr<spawned_process> start_sender(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {HAND_OFF_SENDER, instance_socket_name()});
    const std::string output =
        folder_.filePath("sender-" + QString::number(++senders_) + ".txt").toStdString();
    return std::make_unique<spawned_process>(arguments, output);
  }
  static int finish(spawned_process& sender) {
    int status = -1;
    wait_until([&] { return (status = sender.wait(0)) != -1; }, 20000);
    return status;
  }
  std::string log_text() const {
    QFile log(folder_.filePath("debug.info.txt"));
    return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
  }

  QTemporaryDir folder_;
  std::vector<std::string> received_;
  c_hand_off_server server_{[this](const std::string& payload) { received_.push_back(payload); }};
  int senders_ = 0;
};

TEST_F(hand_off_server_test, a_payload_arrives_as_exactly_its_bytes_and_is_answered) {
  for (const std::string& text :
       {std::string("abcd"), std::string(),
        std::string("Morning Tide||||||晨潮||||||sea/a.wma||||||/x"), std::string(70000, 'z')}) {
    received_.clear();
    EXPECT_EQ(run_sender({"send", text}), 0) << "the sender got its answer byte";
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0], text);
  }
  EXPECT_EQ(log_text(), "") << "nothing was refused";
}

TEST_F(hand_off_server_test, answers_only_after_the_handler_has_returned) {
  std::unique_ptr<spawned_process> sender;
  bool sender_waited = false;
  c_hand_off_server slow([&](const std::string&) {
    wait_until([] { return false; }, 300);
    sender_waited = sender->wait(0) == -1;
  });
  server_.close();
  ASSERT_TRUE(slow.listen(instance_socket_name()));
  sender = start_sender({"send", "abcd"});
  EXPECT_EQ(finish(*sender), 0);
  EXPECT_TRUE(sender_waited) << "the sender was still waiting for its answer";
}

TEST_F(hand_off_server_test, a_burst_from_four_processes_arrives_whole_none_lost_none_doubled) {
  std::vector<std::unique_ptr<spawned_process>> senders;
  std::vector<std::string> sent;
  for (int p = 0; p < 4; ++p) {
    std::vector<std::string> arguments = {"send"};
    for (int i = 0; i < 25; ++i) {
      arguments.push_back("sender " + std::to_string(p) + " text " + std::to_string(i));
      sent.push_back(arguments.back());
    }
    senders.push_back(start_sender(arguments));
  }
  for (auto& sender : senders) EXPECT_EQ(finish(*sender), 0);
  std::sort(sent.begin(), sent.end());
  std::vector<std::string> got = received_;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, sent);
}

TEST_F(hand_off_server_test, bad_frames_are_refused_with_a_log_line_and_reach_nobody) {
  struct row {
    std::vector<std::string> arguments;
    const char* logged;
  };
  const std::vector<row> rows = {
      {{"announce", std::to_string(c_hand_off_server::max_payload + 1), "abcd"},
       "more than the limit"},
      {{"announce", "4294967295", ""}, "more than the limit"},
      {{"announce", "10", "abcd"}, "the frame ended after 8 bytes"},
      {{"announce", "0", ""}, nullptr},
      {{"extra", "abcd"}, "more bytes than the 4 announced"},
  };
  for (const row& r : rows) {
    received_.clear();
    const std::string before = log_text();
    const int status = run_sender(r.arguments);
    if (!r.logged) {
      // A length of zero is the empty payload, which is a proper hand-off.
      EXPECT_EQ(status, 0);
      EXPECT_EQ(received_, std::vector<std::string>{""});
      continue;
    }
    EXPECT_EQ(status, 3) << r.logged << ": no answer byte";
    EXPECT_TRUE(received_.empty()) << r.logged;
    const std::string added = log_text().substr(before.size());
    EXPECT_NE(added.find("hand-off refused: "), std::string::npos) << added;
    EXPECT_NE(added.find(r.logged), std::string::npos) << added;
  }
  EXPECT_EQ(run_sender({"send", "after"}), 0) << "the socket still serves";
  EXPECT_EQ(received_.back(), "after");
}

TEST_F(hand_off_server_test, a_look_without_a_byte_is_neither_delivered_nor_logged) {
  EXPECT_EQ(run_sender({"look"}), 0);
  wait_until([] { return false; }, 200);
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(log_text(), "");
}

TEST_F(hand_off_server_test, a_stale_socket_file_is_replaced) {
  server_.close();
  QFile stale(QString::fromStdString(instance_socket_name()));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  c_hand_off_server again([this](const std::string& payload) { received_.push_back(payload); });
  ASSERT_TRUE(again.listen(instance_socket_name()));
  EXPECT_EQ(run_sender({"send", "x"}), 0);
  EXPECT_EQ(received_, std::vector<std::string>{"x"});
}

TEST_F(hand_off_server_test, another_user_cannot_reach_the_socket) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  // A folder everybody may pass through, so only the socket's own protection counts.
  QTemporaryDir open_folder;
  ASSERT_TRUE(open_folder.isValid());
  QFile::setPermissions(open_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ExeGroup | QFile::ExeOther);
  const std::string socket_path = open_folder.filePath("hand-off").toStdString();
  c_hand_off_server open_server(
      [this](const std::string& payload) { received_.push_back(payload); });
  ASSERT_TRUE(open_server.listen(socket_path));
  spawned_process other({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                         HAND_OFF_SENDER, socket_path, "send", "abcd"},
                        folder_.filePath("other-user.txt").toStdString());
  EXPECT_EQ(finish(other), 4) << other.output();
  spawned_process same({HAND_OFF_SENDER, socket_path, "send", "abcd"},
                       folder_.filePath("same-user.txt").toStdString());
  EXPECT_EQ(finish(same), 0) << "the owner itself gets through";
  EXPECT_EQ(received_, std::vector<std::string>{"abcd"});
}

}  // namespace

namespace {

// The real plug-in's play call reaches the player's socket as the page's text.
TEST_F(hand_off_server_test, the_plug_ins_hand_off_arrives) {
  // The play call starts the program in "path"; one that ends at once, as a second
  // player does.
  c_config_store::write_string("path", "/bin/true");
  loaded_plugin plugin;
  Icore* core = plugin.create_core();
  ASSERT_NE(core, nullptr);
  const std::u16string text = u"Morning Tide||||||晨潮||||||sea/morning_tide.wma||||||/a";
  EXPECT_EQ(core->core_play_one_music(text.c_str()), S_OK);
  EXPECT_TRUE(wait_until([&] { return !received_.empty(); }, 15000));
  EXPECT_EQ(received_,
            std::vector<std::string>{"Morning Tide||||||晨潮||||||sea/morning_tide.wma||||||/a"});
  core->Release();
  EXPECT_TRUE(wait_until([&] { return plugin.DllCanUnloadNow() == S_OK; }, 15000));
}

}  // namespace
