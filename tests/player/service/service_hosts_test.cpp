#include "service/service_hosts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "service/service_endpoints.h"

namespace {

// Each case starts from the built-in hosts and restores them afterwards.
class service_hosts : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    unsetenv("MORVANE_TOOL_BASE");
    unsetenv("MORVANE_WEB_BASE");
  }
};

TEST_F(service_hosts, built_in_values_name_the_bundled_service_on_loopback) {
  EXPECT_EQ(service_tool_base(), MORVANE_TOOL_BASE_BUILT_IN);
  EXPECT_EQ(service_web_base(), MORVANE_WEB_BASE_BUILT_IN);
  EXPECT_EQ(service_tool_base().rfind("http://127.0.0.1:", 0), 0u);
}

TEST_F(service_hosts, environment_overrides_each_host_on_its_own) {
  setenv("MORVANE_TOOL_BASE", "http://tool.example:81", 1);
  EXPECT_EQ(service_tool_base(), "http://tool.example:81");
  EXPECT_EQ(service_web_base(), MORVANE_WEB_BASE_BUILT_IN);

  setenv("MORVANE_WEB_BASE", "http://web.example:82", 1);
  EXPECT_EQ(service_web_base(), "http://web.example:82");
}

TEST_F(service_hosts, empty_environment_value_keeps_the_built_in_host) {
  setenv("MORVANE_TOOL_BASE", "", 1);
  EXPECT_EQ(service_tool_base(), MORVANE_TOOL_BASE_BUILT_IN);
}

TEST_F(service_hosts, endpoints_are_composed_on_their_own_host) {
  setenv("MORVANE_TOOL_BASE", "http://tool.example", 1);
  setenv("MORVANE_WEB_BASE", "http://web.example", 1);
  struct {
    int index;
    std::string url;
  } cases[] = {
      {19, "http://tool.example/web_client/default.aspx"},
      {36, "http://tool.example/web_client/player_ad.aspx"},
      {35, "http://web.example/comm/user_login_in.aspx"},
      {38, "http://web.example/channel/user/default/service.aspx"},
      {-1, ""},
      {42, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(get_service_url(c.index), c.url) << "entry " << c.index;
}

}  // namespace
