#include "common/bundled_library_path.h"

std::filesystem::path bundled_library_path(const char* file_name, const char* build_folder) {
  std::error_code error;
  auto beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / file_name;
  if (!error && std::filesystem::exists(beside)) return beside;
  return std::filesystem::path(build_folder) / file_name;
}
