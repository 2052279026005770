#include "shell/c_url_protocol.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <sstream>
#include <vector>

namespace {

constexpr const char* defaults_section = "[Default Applications]";

std::string read_file(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// Replaced whole, so a reader never sees half a file.
void write_file(const std::string& path, const std::string& text) {
  const QString name = QString::fromStdString(path);
  QDir().mkpath(QFileInfo(name).absolutePath());
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.commit();
}

// Exec= arguments with the characters the desktop entry format reserves quoted.
std::string exec_argument(const std::string& program) {
  if (program.find_first_of(" \t\"'\\><~|&;$*?#()`") == std::string::npos) return program;
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string c_url_protocol::desktop_entry_path(const std::string& scheme) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString() +
         "/applications/" + scheme + ".desktop";
}

std::string c_url_protocol::mimeapps_path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
         "/mimeapps.list";
}

std::string c_url_protocol::desktop_entry(const std::string& scheme, const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=URL:" +
         scheme +
         " Protocol\n"
         "Icon=" +
         program +
         "\n"
         "Exec=" +
         exec_argument(program) +
         " %u\n"
         "NoDisplay=true\n"
         "MimeType=x-scheme-handler/" +
         scheme + ";\n";
}

std::string c_url_protocol::with_default_handler(const std::string& mimeapps,
                                                 const std::string& scheme,
                                                 const std::string& desktop_file) {
  const std::string key = "x-scheme-handler/" + scheme + "=";
  const std::string entry = key + desktop_file;
  std::vector<std::string> lines = lines_of(mimeapps);
  bool in_defaults = false;
  bool written = false;
  std::string out;
  for (const std::string& line : lines) {
    const bool section_start = !line.empty() && line[0] == '[';
    if (section_start && in_defaults && !written) {
      out += entry + "\n";
      written = true;
    }
    if (section_start) in_defaults = line == defaults_section;
    if (in_defaults && line.rfind(key, 0) == 0) {
      if (!written) out += entry + "\n";
      written = true;
      continue;
    }
    out += line + "\n";
  }
  if (!written && !in_defaults) out += std::string(defaults_section) + "\n";
  if (!written) out += entry + "\n";
  return out;
}

void c_url_protocol::register_url_protocol(const std::string& scheme, const std::string& program) {
  write_file(desktop_entry_path(scheme), desktop_entry(scheme, program));
  write_file(mimeapps_path(),
             with_default_handler(read_file(mimeapps_path()), scheme, scheme + ".desktop"));
}
