// The hand-off from a play call to the player's socket, through the real plug-in. A
// receiver that follows the player's protocol (hand_off_receiver) stands in for the
// player here, so these tests look only at the sending side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "common/c_config_store.h"
#include "common/instance_marker_name.h"
#include "hand_off_receiver.h"
#include "loaded_plugin.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// The process a play call starts: a program that ends at once, as a second player does.
constexpr const char* second_player = "/bin/true";

std::vector<QWidget*> loading_dialogs() {
  std::vector<QWidget*> found;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowTitle() == QString::fromUtf8("Morvane 岚屿")) found.push_back(widget);
  }
  return found;
}

// Waits, keeping the interface thread's events going, until pred holds.
template <typename predicate>
bool wait_events(predicate pred, std::chrono::milliseconds timeout) {
  const auto deadline = clock_type::now() + timeout;
  while (!pred()) {
    if (clock_type::now() > deadline) return false;
    QTest::qWait(20);
  }
  return true;
}

class hand_off_test : public testing::Test {
 protected:
  void SetUp() override {
    c_config_store::write_string("path", second_player);
    core_ = plugin_.create_core();
    ASSERT_NE(core_, nullptr);
  }
  void TearDown() override {
    if (core_) core_->Release();
    core_ = nullptr;
    // Every worker has ended before the next test looks at the socket.
    EXPECT_TRUE(wait_events([&] { return plugin_.DllCanUnloadNow() == S_OK; }, 40s));
  }
  std::vector<hand_off_receiver::delivery> receive(hand_off_receiver& receiver, std::size_t count) {
    std::vector<hand_off_receiver::delivery> got;
    wait_events([&] { return (got = receiver.received()).size() >= count; }, 10s);
    return got;
  }

  loaded_plugin plugin_;
  Icore* core_ = nullptr;
};

TEST_F(hand_off_test, each_call_delivers_its_own_text_once_and_not_before_a_second) {
  hand_off_receiver receiver(instance_socket_name());
  struct case_row {
    std::u16string page_text;
    bool null_text;
    std::string delivered;
  };
  const std::vector<case_row> rows = {
      {u"abcd", false, "abcd"},
      {u"", false, ""},
      {u"", true, ""},
      {u"Morning Tide||||||晨潮||||||sea/morning_tide.wma||||||/album?n=海之歌", false,
       "Morning Tide||||||晨潮||||||sea/morning_tide.wma||||||/album?n=海之歌"},
      {u"a\xD800z", false, "a?z"},  // no UTF-8 form: the conversion's replacement
      {u"\U0001F3B5", false, "\xF0\x9F\x8E\xB5"},
  };
  const auto called = clock_type::now();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    BSTR text = rows[i].null_text ? nullptr : rows[i].page_text.c_str();
    EXPECT_EQ(i % 2 ? core_->core_play_all_music(text) : core_->core_play_one_music(text), S_OK);
  }
  auto got = receive(receiver, rows.size());
  QTest::qWait(300);
  got = receiver.received();
  ASSERT_EQ(got.size(), rows.size());
  std::vector<std::string> expected;
  std::vector<std::string> delivered;
  for (const auto& row : rows) expected.push_back(row.delivered);
  for (const auto& delivery : got) {
    delivered.push_back(delivery.text);
    EXPECT_GE(delivery.at - called, 1000ms);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, expected);
}

TEST_F(hand_off_test, calls_through_invoke_deliver_like_the_slots) {
  hand_off_receiver receiver(instance_socket_name());
  DISPPARAMS text;
  text.rgvarg.push_back(VARIANT{VT_BSTR, 0, u"播放列表"});
  DISPPARAMS number;
  number.rgvarg.push_back(VARIANT{VT_I4, 42, {}});
  VARIANT result;
  EXPECT_EQ(core_->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, text, &result), S_OK);
  EXPECT_EQ(core_->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, number, &result), S_OK);
  auto got = receive(receiver, 2);
  ASSERT_EQ(got.size(), 2u);
  std::vector<std::string> delivered = {got[0].text, got[1].text};
  std::sort(delivered.begin(), delivered.end());
  EXPECT_EQ(delivered, (std::vector<std::string>{"42", "播放列表"}));
}

TEST_F(hand_off_test, one_loading_dialog_per_object_shown_per_call_hidden_a_second_later) {
  hand_off_receiver receiver(instance_socket_name());
  ASSERT_TRUE(loading_dialogs().empty());
  core_->core_play_one_music(u"one");
  QApplication::processEvents();
  ASSERT_EQ(loading_dialogs().size(), 1u);
  QWidget* dialog = loading_dialogs()[0];
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  core_->core_play_all_music(u"two");
  QApplication::processEvents();
  ASSERT_EQ(loading_dialogs().size(), 1u);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(wait_events([&] { return !dialog->isVisible(); }, 3s));
  EXPECT_EQ(receive(receiver, 2).size(), 2u);
  core_->Release();
  core_ = nullptr;
  EXPECT_TRUE(loading_dialogs().empty());
}

TEST_F(hand_off_test, dialog_hides_even_when_no_player_is_ever_found) {
  qputenv("MORVANE_HAND_OFF_LIMIT_MS", "300");
  core_->core_play_one_music(u"lost");
  QApplication::processEvents();
  ASSERT_EQ(loading_dialogs().size(), 1u);
  EXPECT_TRUE(wait_events([&] { return !loading_dialogs()[0]->isVisible(); }, 3s));
  // The worker gives up at the bound; a player that comes later gets nothing.
  core_->Release();
  core_ = nullptr;
  EXPECT_TRUE(wait_events([&] { return plugin_.DllCanUnloadNow() == S_OK; }, 5s));
  hand_off_receiver late(instance_socket_name());
  QTest::qWait(300);
  EXPECT_TRUE(late.received().empty());
  qunsetenv("MORVANE_HAND_OFF_LIMIT_MS");
}

TEST_F(hand_off_test, the_search_goes_on_until_the_player_listens) {
  const auto called = clock_type::now();
  core_->core_play_one_music(u"patience");
  QTest::qWait(1800);
  hand_off_receiver receiver(instance_socket_name());
  auto got = receive(receiver, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "patience");
  EXPECT_GE(got[0].at, receiver.listening_since());
  EXPECT_GE(got[0].at - called, 1800ms);
}

TEST_F(hand_off_test, releasing_the_object_during_the_wait_still_delivers) {
  hand_off_receiver receiver(instance_socket_name());
  core_->core_play_one_music(u"after release");
  core_->Release();
  core_ = nullptr;
  EXPECT_EQ(plugin_.DllCanUnloadNow(), S_FALSE);  // the worker keeps the module
  auto got = receive(receiver, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, "after release");
}

TEST(hand_off_unload, unloading_the_module_stops_a_searching_worker) {
  c_config_store::write_string("path", second_player);
  // A copy of its own, so no other test in this process keeps it loaded.
  QTemporaryDir folder;
  const std::filesystem::path copy = folder.path().toStdString() + "/libtessaly.so";
  std::filesystem::copy_file(TESSALY_LIBRARY, copy);
  loaded_plugin plugin(copy, true);
  Icore* core = plugin.create_core();
  ASSERT_NE(core, nullptr);
  core->core_play_one_music(u"never delivered");
  core->Release();
  QTest::qWait(1200);
  ASSERT_EQ(plugin.DllCanUnloadNow(), S_FALSE);
  const auto started = clock_type::now();
  plugin.unload();
  EXPECT_LT(clock_type::now() - started, 2s);
}

TEST(core_about_box, is_an_information_box_captioned_with_the_plugins_name) {
  loaded_plugin plugin;
  Icore* core = plugin.create_core();
  ASSERT_NE(core, nullptr);
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  closer.start(20);
  EXPECT_EQ(core->core_about(), S_OK);
  EXPECT_EQ(title, "tessaly");
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_FALSE(text.isEmpty());
  core->Release();
}

}  // namespace
