#include "skin/skin_image_path.h"

#include <QDir>
#include <algorithm>

#include "common/c_config_store.h"
#include "common/config_entries.h"
#include "common/program_folder.h"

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
