// The program's launcher. Following a link while the player runs is the common start
// (a page's play request, through the desktop): the link goes over the hand-off socket
// at once, without loading Qt and the player's libraries, which takes most of a start's
// time. Any other start loads the player library and runs it.
#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/bundled_library_path.h"
#include "shell/link_hand_off.h"
#include "shell/player_entry.h"

namespace {

// Nothing when there is no link to hand over or no player to take it; otherwise the
// exit status: a player that took the link but did not confirm it is not sent it again.
std::optional<int> hand_over_link(int argc, char** argv) {
  const std::optional<std::string> text =
      play_text_of_arguments(std::vector<std::string>(argv, argv + argc));
  if (!text) return {};
  switch (hand_to_running_player(*text)) {
    case hand_off_result::no_player:
      return {};
    case hand_off_result::delivered:
      return 0;
    case hand_off_result::unanswered:
      break;
  }
  std::fprintf(stderr, "morvane: the running player did not confirm the play request\n");
  return 1;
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
  if (const std::optional<int> status = hand_over_link(argc, argv)) return *status;
  return run_player(argc, argv);
}
