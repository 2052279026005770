// scripts/check-layers: the repository's own layering passes; a scratch tree with an
// upward dependency, a cycle or an include without its folder fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/spawned_process.h"

namespace {

namespace fs = std::filesystem;
const fs::path output_dir = MORVANE_TEST_OUTPUT_DIR;
const std::string script = std::string(MORVANE_SOURCE_DIR) + "/scripts/check-layers";

struct result {
  int status;
  std::string output;
};

result check_layers(const fs::path& repository) {
  spawned_process check({script, repository.string()}, output_dir / "check-layers.txt");
  const int status = check.wait(30000);
  return {status, check.output()};
}

// A player tree of its own: files given as path and text.
class scratch_repository {
 public:
  explicit scratch_repository(const std::vector<std::pair<std::string, std::string>>& files)
      : root_(output_dir / ("layers-" + std::to_string(::getpid()) + "-" +
                            testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(root_);
    for (const auto& [path, text] : files) {
      fs::create_directories((root_ / path).parent_path());
      std::ofstream(root_ / path) << text;
    }
  }
  ~scratch_repository() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

TEST(check_layers, the_repository_runs_one_way_and_each_library_is_listed) {
  const auto checked = check_layers(MORVANE_SOURCE_DIR);
  EXPECT_EQ(checked.status, 0) << checked.output;
  EXPECT_NE(checked.output.find("common: -\n"), std::string::npos) << checked.output;
  EXPECT_NE(checked.output.find("playback: common service\n"), std::string::npos) << checked.output;
}

TEST(check_layers, fails_on_what_breaks_the_layering) {
  const std::string base_file = "player/common/a.h";
  struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string complaint;
  } cases[] = {
      {"allowed", {{base_file, ""}, {"player/service/b.cpp", "#include \"common/a.h\"\n"}}, ""},
      {"upward include",
       {{base_file, "#include \"service/b.h\"\n"}, {"player/service/b.h", ""}},
       "player/common depends on service"},
      {"sideways link",
       {{"player/skin/CMakeLists.txt",
         "add_library(morvane_skin STATIC a.cpp)\n"
         "target_link_libraries(morvane_skin PUBLIC morvane_playlists Qt6::Widgets)\n"},
        {"player/playlists/CMakeLists.txt", "add_library(morvane_playlists STATIC a.cpp)\n"}},
       "player/skin depends on playlists"},
      {"cycle",
       {{"player/playlists/a.h", "#include \"skin/b.h\"\n"},
        {"player/skin/b.h", "#include \"playlists/a.h\"\n"}},
       "cycle: playlists -> skin -> playlists"},
      {"include without its folder",
       {{base_file, ""}, {"player/service/b.cpp", "#include \"a.h\"\n"}},
       "include \"a.h\" does not name its library folder"},
      {"unknown library", {{"player/widgets/a.h", ""}}, "player/widgets: a library"},
  };
  for (const auto& c : cases) {
    scratch_repository repository(c.files);
    const auto checked = check_layers(repository.root());
    if (c.complaint.empty()) {
      EXPECT_EQ(checked.status, 0) << c.name << "\n" << checked.output;
    } else {
      EXPECT_EQ(checked.status, 1) << c.name << "\n" << checked.output;
      EXPECT_NE(checked.output.find(c.complaint), std::string::npos) << c.name << "\n"
                                                                     << checked.output;
    }
  }
}

}  // namespace
