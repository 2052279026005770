// The control and the player together: a page in headless Chromium calls the control,
// the native host hands the track over to the real player running here (signed in on
// the service's page), which adds it to its list and plays it through the test sound
// server.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "headless_chromium.h"
#include "player/shell/main_window_fixture.h"
#include "playlists/c_media_player_play_list.h"
#include "shell/c_media_player.h"
#include "support/pcm_analysis.h"
#include "support/running_service.h"
#include "support/sink_recording.h"

namespace {

namespace fs = std::filesystem;

class tessaly_player_test : public main_window_fixture {
 protected:
  void SetUp() override {
    main_window_fixture::SetUp();
    service_.point_player_here();
  }

  running_service service_;
};

TEST_F(tessaly_player_test, a_page_call_is_added_to_the_running_player_and_heard) {
  // The player registers the control's host at start, as it does for the user.
  c_morvane_main_window& window = start_window();
  ASSERT_TRUE(window.holds_marker()) << "another player holds this user's marker";
  // Were the host to miss this player, it would start "path": never this test again.
  c_config_store::write_string(config_entries::path, "/bin/true");
  ASSERT_TRUE(sign_in_on_page(window, service_.base_url()));
  auto& panel = dynamic_cast<c_media_player&>(*window.player_panel());
  c_list_ctrl_ex& list = window.play_list_panel()->list(0);
  const int rows_before = list.count();

  const fs::path profile = fs::path(qgetenv("XDG_CONFIG_HOME").toStdString()) / "chromium";
  headless_chromium browser(profile, TESSALY_EXTENSION_DIR, {});
  const std::string page =
      browser.open_tab(service_.base_url() + "/web_client/play_in_player.aspx");
  ASSERT_TRUE(browser.wait_until(page, "typeof core !== 'undefined'", std::chrono::seconds(10)));
  sink_recording recording("tessaly_player");
  // The first row of the page: Morning Tide, a 440 Hz tone.
  browser.evaluate(page, "document.querySelector('table button').click()");

  ASSERT_TRUE(wait_until([&] { return list.count() == rows_before + 1; }, 15000))
      << "the hand-off never reached the list";
  EXPECT_EQ(list.item(rows_before).title_english, "Morning Tide");
  ASSERT_TRUE(wait_until([&] { return panel.playing() && !panel.loading(); }, 20000));
  EXPECT_EQ(list.current_index(), rows_before);
  wait_until([] { return false; }, 3000);
  const std::vector<std::int16_t> heard = recording.finish();
  ASSERT_GT(heard.size(), 44100u);
  EXPECT_GT(tone_power(heard, 44100, 440), 100 * tone_power(heard, 44100, 880))
      << "the track's tone is what came out";
  EXPECT_TRUE(boxes_.texts().empty());
}

}  // namespace
