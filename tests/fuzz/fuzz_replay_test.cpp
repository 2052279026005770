#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "fuzz_entries.h"

namespace {

struct fuzz_target {
  const char* name;
  fuzz_entry entry;
};

const fuzz_target targets[] = {
    {"split_text", fuzz_split_text},         {"url_encode", fuzz_url_encode},
    {"track_payload", fuzz_track_payload},   {"server_list_text", fuzz_server_list_text},
    {"content_length", fuzz_content_length}, {"native_port", fuzz_native_port},
    {"hand_off_frame", fuzz_hand_off_frame}, {"version_reply", fuzz_version_reply},
    {"media_reader", fuzz_media_reader},     {"link_text", fuzz_link_text},
};

void PrintTo(const fuzz_target& target, std::ostream* out) {
  *out << target.name;
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Feeds every file of folder (if there is one) to entry; returns how many it fed.
int replay(const std::filesystem::path& folder, fuzz_entry entry) {
  int fed = 0;
  if (!std::filesystem::is_directory(folder)) return fed;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    EXPECT_TRUE(entry(file_bytes(file.path()))) << file.path();
    ++fed;
  }
  return fed;
}

class fuzz_replay_test : public ::testing::TestWithParam<fuzz_target> {};

TEST_P(fuzz_replay_test, seeds_and_past_crashes_keep_every_promise) {
  const std::filesystem::path root = MORVANE_FUZZ_DIR;
  const fuzz_target& target = GetParam();
  EXPECT_GT(replay(root / "corpus" / target.name, target.entry), 0) << "no seeds";
  replay(root / "regressions" / target.name, target.entry);
}

INSTANTIATE_TEST_SUITE_P(every_parser, fuzz_replay_test, ::testing::ValuesIn(targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
