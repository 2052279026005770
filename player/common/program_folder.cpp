#include "common/program_folder.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

std::mutex override_mutex;
std::string folder_override;

std::string running_program_folder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : program.parent_path().string();
}

}  // namespace

std::string program_folder() {
  {
    std::lock_guard lock(override_mutex);
    if (!folder_override.empty()) return folder_override;
  }
  return running_program_folder();
}

void set_program_folder(const std::string& folder) {
  std::lock_guard lock(override_mutex);
  folder_override = folder;
}
