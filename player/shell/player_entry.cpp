// The one entry of the player library, which the program's launcher looks up when a
// start needs the whole player.
#include "shell/player_entry.h"

#include "shell/CmorvaneApp.h"
#include "shell/c_browser_library.h"

extern "C" __attribute__((visibility("default"))) int morvane_run_player(int argc, char** argv) {
  c_browser_library::before_application(argc, argv);
  CmorvaneApp app(argc, argv);
  app.init_instance();
  return 0;
}

static_assert(std::is_same_v<decltype(&morvane_run_player), player_entry>);
