#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "support/running_service.h"
#include "support/spawned_process.h"

namespace {

// One file a test: ctest runs this program's tests side by side.
std::string output_file() {
  return std::string(MORVANE_TEST_OUTPUT_DIR "/service_program_") +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
}

bool wait_for_output(spawned_process& program, const std::string& text) {
  for (int i = 0; i < 500; ++i) {
    if (program.output().find(text) != std::string::npos) return true;
    if (program.wait(10) != -1) return program.output().find(text) != std::string::npos;
  }
  return false;
}

TEST(service_program, port_zero_picks_a_port_says_which_and_stops_on_sigterm) {
  spawned_process program({MORVANE_SERVICE_PROGRAM, "--listen", "127.0.0.1:0"}, output_file());
  ASSERT_TRUE(wait_for_output(program, "listening on")) << program.output();
  std::smatch found;
  auto said = program.output();
  ASSERT_TRUE(
      std::regex_search(said, found, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
      << said;
  EXPECT_GT(std::stoi(found[1]), 0);
  program.send(SIGTERM);
  EXPECT_EQ(program.wait(5000), 0);
}

TEST(service_program, bad_listen_addresses_end_with_a_message_and_a_status) {
  running_service busy;
  struct {
    std::string listen;
    int status;
    std::string message;
  } cases[] = {
      {"127.0.0.1:" + std::to_string(busy.port()), 3, "Address already in use"},
      {"0.0.0.0:0", 3, "loopback"},
      {"10.1.2.3:8080", 3, "loopback"},
      {"127.0.0.1", 2, "HOST:PORT"},
      {"127.0.0.1:99999", 2, "HOST:PORT"},
  };
  for (const auto& c : cases) {
    spawned_process program({MORVANE_SERVICE_PROGRAM, "--listen", c.listen}, output_file());
    EXPECT_EQ(program.wait(5000), c.status) << c.listen;
    EXPECT_NE(program.output().find(c.message), std::string::npos) << program.output();
  }
}

TEST(service_program, sign_in_takes_a_known_user_and_its_password) {
  for (const char* wrong : {"demo:nope", "demo", "nobody:x"}) {
    spawned_process program(
        {MORVANE_SERVICE_PROGRAM, "--listen", "127.0.0.1:0", "--sign-in", wrong}, output_file());
    EXPECT_EQ(program.wait(5000), 2) << wrong;
    EXPECT_NE(program.output().find("NAME:PASSWORD"), std::string::npos) << program.output();
  }
  spawned_process program(
      {MORVANE_SERVICE_PROGRAM, "--listen", "127.0.0.1:0", "--sign-in", "demo:demo", "--stall",
       "20", "--cut", "1000", "--text-faults", "zero_byte"},
      output_file());
  EXPECT_TRUE(wait_for_output(program, "listening on")) << program.output();
  program.send(SIGTERM);
  EXPECT_EQ(program.wait(5000), 0);
}

}  // namespace
