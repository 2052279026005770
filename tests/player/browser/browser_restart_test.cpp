// The browser's profile across a restart of the player: two runs of a player stand-in
// over the same user folders, against the bundled service.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "session_store.h"
#include "support/running_service.h"
#include "support/spawned_process.h"

namespace {

// The line of the helper's output that starts with label.
std::string reported(const std::string& output, const std::string& label) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(label, 0) == 0) return line.substr(label.size());
  }
  return "(not reported)";
}

bool has(const std::string& text, const std::string& piece) {
  return text.find(piece) != std::string::npos;
}

TEST(browser_restart, a_remembered_login_survives_a_restart_and_the_session_does_not) {
  running_service service;
  service.point_player_here();
  const std::string session = std::string(morvane_service::session_store::cookie_name) + "=";
  const std::string remembered = "MORVANE_REMEMBER=demo";

  spawned_process first({BROWSER_RESTART_HELPER, "sign_in"},
                        MORVANE_TEST_OUTPUT_DIR "/browser_restart_first.txt");
  ASSERT_EQ(first.wait(120000), 0) << first.output();
  for (const char* label : {"browser: ", "client: "}) {
    const std::string cookies = reported(first.output(), label);
    EXPECT_TRUE(has(cookies, session)) << label << cookies;
    EXPECT_TRUE(has(cookies, remembered)) << label << cookies;
  }

  spawned_process second({BROWSER_RESTART_HELPER, "report"},
                         MORVANE_TEST_OUTPUT_DIR "/browser_restart_second.txt");
  ASSERT_EQ(second.wait(120000), 0) << second.output();
  for (const char* label : {"browser: ", "client: "}) {
    const std::string cookies = reported(second.output(), label);
    EXPECT_TRUE(has(cookies, remembered)) << label << cookies;
    EXPECT_FALSE(has(cookies, session)) << label << cookies;
  }
}

}  // namespace
