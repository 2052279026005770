// The control in a real browser: Debian's Chromium, headless, with the extension loaded
// and the native messaging host registered into its private profile, showing the bundled
// service's page. A receiver that follows the player's protocol stands in for the player
// until the player itself receives hand-offs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "common/c_config_store.h"
#include "common/instance_marker_name.h"
#include "hand_off_receiver.h"
#include "headless_chromium.h"
#include "loaded_plugin.h"
#include "support/running_service.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::multiset<std::string> texts_of(const std::vector<hand_off_receiver::delivery>& got) {
  std::multiset<std::string> texts;
  for (const auto& delivery : got) texts.insert(delivery.text);
  return texts;
}

class browser_test : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new QTemporaryDir;
    qputenv("HOME", home_->path().toUtf8());
    stand_in_output_ = home_->path().toStdString() + "/stand_in.txt";
    qputenv("HAND_OFF_STAND_IN_OUTPUT", QByteArray::fromStdString(stand_in_output_));
    {
      loaded_plugin plugin;
      ASSERT_EQ(plugin.DllRegisterServer(), S_OK);
    }
    service_ = new running_service;
    const fs::path profile = fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "chromium";
    browser_ = new headless_chromium(profile, TESSALY_EXTENSION_DIR, {});
    page_ = browser_->open_tab(service_->base_url() + "/web_client/play_in_player.aspx");
  }
  static void TearDownTestSuite() {
    delete browser_;
    delete service_;
    delete home_;
  }
  void SetUp() override { c_config_store::write_string("path", "/bin/true"); }

  std::vector<hand_off_receiver::delivery> receive(hand_off_receiver& receiver, std::size_t count) {
    receiver.wait_for(count, 10s);
    std::this_thread::sleep_for(300ms);  // nothing more comes
    return receiver.received();
  }
  json run(const std::string& script) { return browser_->evaluate(page_, script); }

  static QTemporaryDir* home_;
  static std::string stand_in_output_;
  static running_service* service_;
  static headless_chromium* browser_;
  static std::string page_;
};

QTemporaryDir* browser_test::home_ = nullptr;
std::string browser_test::stand_in_output_;
running_service* browser_test::service_ = nullptr;
headless_chromium* browser_test::browser_ = nullptr;
std::string browser_test::page_;

TEST_F(browser_test, pages_get_core_the_old_ways_with_its_version_at_once) {
  // The page's own script read the version while the page was being parsed.
  EXPECT_EQ(run("document.getElementById('status').textContent"), "控件版本 Control version 1");
  EXPECT_EQ(run("new ActiveXObject('tessaly.core').core_current_version"), 1);
  EXPECT_EQ(run("new ActiveXObject('TESSALY.core.1').core_current_version"), 1);
  EXPECT_EQ(run("typeof core.core_play_all_music"), "function");
  EXPECT_EQ(run("try { new ActiveXObject('other.thing'); 'made' } catch (e) { e.message }"),
            "Automation server can't create object");
  // An <object> added later by script is equipped as well.
  EXPECT_EQ(run("const o = document.createElement('object');"
                "o.setAttribute('classid', 'clsid:{dc1d8b97-bc6b-4707-8570-3e8c07a478bf}');"
                "document.body.appendChild(o);"
                "new Promise(r => setTimeout(() => r(o.core_current_version), 0))"),
            1);
}

TEST_F(browser_test, the_pages_buttons_hand_one_track_and_the_whole_list_to_the_player) {
  hand_off_receiver receiver(instance_socket_name());
  const long long clicked = now_ms();
  run("document.querySelector('table button').click()");
  auto got = receive(receiver, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text,
            "Morning Tide#1||||||晨潮#1||||||sea/morning_tide.wma||||||"
            "web_software/get_album_picture.aspx?&vid=1&vsize=40&vtype=1");
  EXPECT_GE(now_ms() - clicked, 1000);

  hand_off_receiver list_receiver(instance_socket_name());
  run("document.getElementById('play_all').click()");
  got = receive(list_receiver, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, run("all_music").get<std::string>());
  EXPECT_NE(got[0].text.find("``````Morning Tide#2||||||晨潮#2||||||sea/morning_tide.mp3"),
            std::string::npos);
}

TEST_F(browser_test, texts_arrive_byte_exact_and_quick_calls_each_arrive) {
  hand_off_receiver receiver(instance_socket_name());
  run("core.core_play_one_music('');"
      "core.core_play_all_music('港口灯火||||||Harbour``````夜行||||||Night');"
      "new ActiveXObject('tessaly.core').core_play_one_music(null);"
      "new ActiveXObject('tessaly.core.1').core_play_one_music(12345);"
      "core.core_play_one_music('a\\ud800z');");
  auto got = receive(receiver, 5);
  // A lone surrogate has no UTF-8 form; the conversion puts "?" in its place.
  EXPECT_EQ(texts_of(got),
            (std::multiset<std::string>{"", "", "12345", "a?z",
                                        "港口灯火||||||Harbour``````夜行||||||Night"}));
}

TEST_F(browser_test, messages_the_page_itself_posts_are_not_calls) {
  hand_off_receiver receiver(instance_socket_name());
  run("const c = new MessageChannel();"
      "window.postMessage({tessaly_bridge: 'connect'}, '*', [c.port2]);"
      "c.port1.postMessage({call: 'core_play_one_music', text: 'forged'});"
      "window.postMessage({call: 'core_play_one_music', text: 'forged too'}, '*');"
      "new Promise(r => setTimeout(r, 200))");
  run("core.core_play_one_music('genuine')");
  auto got = receive(receiver, 1);
  EXPECT_EQ(texts_of(got), (std::multiset<std::string>{"genuine"}));
}

TEST_F(browser_test, with_no_player_running_the_call_starts_it_and_waits_for_its_marker) {
  c_config_store::write_string("path", HAND_OFF_STAND_IN);
  fs::remove(stand_in_output_);
  const long long called = now_ms();
  run("core.core_play_one_music('晨潮')");
  std::string output;
  for (int i = 0; i < 100 && output.find("received") == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
    std::ifstream in(stand_in_output_);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
  }
  long long listening = 0;
  long long received = 0;
  char hex[64] = {};
  ASSERT_EQ(
      std::sscanf(output.c_str(), "listening %lld\nreceived %lld %63s", &listening, &received, hex),
      3)
      << output;
  EXPECT_STREQ(hex, "e699a8e6bdae");  // 晨潮 in UTF-8
  EXPECT_GE(received, listening);
  EXPECT_GE(received - called, 1000);
}

}  // namespace
