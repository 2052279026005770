#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// The one name that marks the running player, shared by the player and the plug-in
// (header only, so the plug-in needs no player library): the player's instance lock
// file and its hand-off socket are named after it. Both live in the user's private
// runtime folder ($XDG_RUNTIME_DIR), where another user can neither take the lock nor
// reach the socket; without one, in the temp folder.
inline constexpr const char* instance_marker_name = "morvane-player-3f9c51";

inline std::string instance_marker_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  std::error_code error;
  const auto temp = std::filesystem::temp_directory_path(error);
  return error ? std::string("/tmp") : temp.string();
}

// The player holds an exclusive lock on this file for its whole life.
inline std::string instance_lock_file_path() {
  return instance_marker_folder() + "/" + instance_marker_name + ".lock";
}

// The player's hand-off socket (a local server name given as a full path).
inline std::string instance_socket_name() {
  return instance_marker_folder() + "/" + instance_marker_name;
}
