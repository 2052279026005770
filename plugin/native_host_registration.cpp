#include "native_host_registration.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path home_folder() {
  const char* home = std::getenv("HOME");
  return home && *home ? fs::path(home) : fs::path("/");
}

fs::path config_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return config && *config ? fs::path(config) : home_folder() / ".config";
}

fs::path manifest_name() {
  return std::string(native_host_name) + ".json";
}

bool is_firefox_file(const fs::path& file) {
  return file.parent_path().filename() == "native-messaging-hosts";
}

bool write_manifest(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code failure;
  fs::create_directories(file.parent_path(), failure);
  QSaveFile out(QString::fromStdString(file.string()));
  if (failure || !out.open(QIODevice::WriteOnly) ||
      out.write(text.data(), static_cast<qint64>(text.size())) !=
          static_cast<qint64>(text.size()) ||
      !out.commit()) {
    error = "cannot write " + file.string() + (failure ? ": " + failure.message() : "");
    return false;
  }
  return true;
}

}  // namespace

std::vector<fs::path> native_host_manifest_files() {
  return {config_folder() / "chromium" / "NativeMessagingHosts" / manifest_name(),
          config_folder() / "google-chrome" / "NativeMessagingHosts" / manifest_name(),
          home_folder() / ".mozilla" / "native-messaging-hosts" / manifest_name()};
}

std::string native_host_manifest(const fs::path& host_path, bool firefox) {
  QJsonObject manifest{{"name", native_host_name},
                       {"description", "tessaly: web pages play tracks in the Morvane player"},
                       {"path", QString::fromStdString(host_path.string())},
                       {"type", "stdio"}};
  if (firefox) {
    manifest["allowed_extensions"] = QJsonArray{firefox_extension_id};
  } else {
    manifest["allowed_origins"] = QJsonArray{QString("chrome-extension://%1/").arg(extension_id)};
  }
  return QJsonDocument(manifest).toJson().toStdString();
}

bool register_native_host(const fs::path& host_path, std::string& error) {
  for (const auto& file : native_host_manifest_files()) {
    if (!write_manifest(file, native_host_manifest(host_path, is_firefox_file(file)), error)) {
      return false;
    }
  }
  return true;
}

bool unregister_native_host(std::string& error) {
  for (const auto& file : native_host_manifest_files()) {
    std::error_code failure;
    fs::remove(file, failure);
    if (failure) {
      error = "cannot remove " + file.string() + ": " + failure.message();
      return false;
    }
  }
  return true;
}
