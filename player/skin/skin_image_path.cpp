#include "skin_image_path.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

#include "c_config_store.h"
#include "config_entries.h"

namespace {

// Only the GUI thread resolves skin images, so a plain static is enough.
std::string& folder_override() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string program_folder() {
  if (!folder_override().empty()) return folder_override();
  return QCoreApplication::applicationDirPath().toStdString();
}

void set_program_folder(const std::string& folder) {
  folder_override() = folder;
}

std::string skin_image_path(const std::string& name) {
  std::string skin =
      c_config_store::read_string(config_entries::skin_dir, config_entries::skin_dir_default);
  std::string path = program_folder() + "/pics/" + skin + "/" + name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string image_file_for(const std::string& name_or_path) {
  if (QDir::isAbsolutePath(QString::fromStdString(name_or_path))) return name_or_path;
  return skin_image_path(name_or_path);
}
