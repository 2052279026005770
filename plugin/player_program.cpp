#include "player_program.h"

#include <dlfcn.h>

#include <QProcess>
#include <QString>

#include "common/c_config_store.h"

namespace {

constexpr std::size_t longest_path = 1023;

}  // namespace

std::filesystem::path module_file() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&module_file), &info) || !info.dli_fname) return {};
  return std::filesystem::absolute(info.dli_fname);
}

std::string module_title() {
  std::string name = module_file().stem().string();
  return name.starts_with("lib") ? name.substr(3) : name;
}

std::string player_program_path() {
  std::string path = c_config_store::read_string("path", "");
  return path.size() > longest_path ? std::string() : path;
}

void start_player_program() {
  const std::string path = player_program_path();
  if (path.empty()) return;
  QProcess player;
  player.setProgram(QString::fromStdString(path));
  player.setStandardInputFile(QProcess::nullDevice());
  player.setStandardOutputFile(QProcess::nullDevice());
  player.startDetached();
}
