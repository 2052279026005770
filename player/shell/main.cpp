// The program's launcher. Following a link while the player runs is the common start
// (a page's play request, through the desktop): the link goes over the hand-off socket
// at once, without loading Qt and the player's libraries, which takes most of a start's
// time. Any other start loads the player library and runs it.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/bundled_library_path.h"
#include "shell/link_hand_off.h"
#include "shell/player_entry.h"

namespace {

bool handed_to_running_player(int argc, char** argv) {
  const std::optional<std::string> text =
      play_text_of_arguments(std::vector<std::string>(argv, argv + argc));
  return text && hand_to_running_player(*text) != hand_off_result::no_player;
}

int run_player(int argc, char** argv) {
  const auto path = bundled_library_path(player_library_file, MORVANE_APP_DIR);
  void* library = dlopen(path.c_str(), RTLD_LAZY | RTLD_GLOBAL);
  auto entry =
      library ? reinterpret_cast<player_entry>(dlsym(library, player_entry_name)) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "morvane: cannot load the player from %s: %s\n", path.c_str(), dlerror());
    return 1;
  }
  return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  if (handed_to_running_player(argc, argv)) return 0;
  return run_player(argc, argv);
}
