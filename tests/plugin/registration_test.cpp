// Registration writes the native messaging host manifests into the per-user folders of
// Chromium, Chrome and Firefox and removes exactly those files again.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "loaded_plugin.h"
#include "native_host_client.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The id a Chromium browser gives an extension: the first 32 hex digits of the SHA-256
// of the public key in its manifest, each written as a letter from "a" to "p".
std::string extension_id_of(const fs::path& manifest) {
  const auto key = QByteArray::fromBase64(
      QByteArray::fromStdString(json::parse(read_file(manifest))["key"].get<std::string>()));
  const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
  std::string id;
  for (int i = 0; i < 32; ++i) {
    const char c = digest[i];
    id += static_cast<char>('a' + (c <= '9' ? c - '0' : c - 'a' + 10));
  }
  return id;
}

class registration_test : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    home_path_ = home_.path().toStdString();
    saved_home_ = qgetenv("HOME");
    saved_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
  }
  void TearDown() override {
    qputenv("HOME", saved_home_);
    qputenv("XDG_CONFIG_HOME", saved_config_);
  }
  std::vector<fs::path> manifest_files() const {
    return {home_path_ / ".config/chromium/NativeMessagingHosts/tessaly.core.json",
            home_path_ / ".config/google-chrome/NativeMessagingHosts/tessaly.core.json",
            home_path_ / ".mozilla/native-messaging-hosts/tessaly.core.json"};
  }
  std::size_t files_under_home() const {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home_path_)) {
      count += entry.is_regular_file();
    }
    return count;
  }

  QTemporaryDir home_;
  fs::path home_path_;
  QByteArray saved_home_;
  QByteArray saved_config_;
};

TEST_F(registration_test, writes_one_manifest_per_browser_naming_the_host_and_the_extension) {
  loaded_plugin plugin;
  ASSERT_EQ(plugin.DllRegisterServer(), S_OK);
  ASSERT_EQ(plugin.DllRegisterServer(), S_OK);  // twice leaves one set
  EXPECT_EQ(files_under_home(), 3u);
  const fs::path host = fs::path(TESSALY_HOST_PROGRAM);
  const std::string origin =
      "chrome-extension://" + extension_id_of(TESSALY_EXTENSION_MANIFEST) + "/";
  for (const auto& file : manifest_files()) {
    ASSERT_TRUE(fs::exists(file)) << file;
    const json manifest = json::parse(read_file(file));
    EXPECT_EQ(manifest["name"], "tessaly.core");
    EXPECT_EQ(manifest["type"], "stdio");
    EXPECT_EQ(fs::path(manifest["path"].get<std::string>()), host);
    EXPECT_TRUE(fs::path(manifest["path"].get<std::string>()).is_absolute());
    if (file.string().find(".mozilla") != std::string::npos) {
      EXPECT_EQ(manifest["allowed_extensions"], json::array({"tessaly@morvane"}));
    } else {
      EXPECT_EQ(manifest["allowed_origins"], json::array({origin}));
    }
  }
}

TEST_F(registration_test, unregistering_removes_exactly_those_files) {
  loaded_plugin plugin;
  const fs::path neighbour = home_path_ / ".config/chromium/NativeMessagingHosts/other.json";
  fs::create_directories(neighbour.parent_path());
  std::ofstream(neighbour) << "{}";
  ASSERT_EQ(plugin.DllRegisterServer(), S_OK);
  ASSERT_EQ(plugin.DllUnregisterServer(), S_OK);
  for (const auto& file : manifest_files()) {
    EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::is_directory(file.parent_path())) << file;
  }
  EXPECT_TRUE(fs::exists(neighbour));
  EXPECT_EQ(plugin.DllUnregisterServer(), S_OK);  // nothing left to remove
}

TEST_F(registration_test, a_folder_that_cannot_be_written_fails_the_registration) {
  loaded_plugin plugin;
  std::ofstream(home_path_ / ".config") << "a file where a folder belongs";
  EXPECT_NE(plugin.DllRegisterServer(), S_OK);
}

TEST_F(registration_test, a_plugin_in_a_folder_with_blanks_registers_a_usable_host) {
  const fs::path com = home_path_ / "Program Files" / "Morvane Player" / "com";
  fs::create_directories(com);
  fs::copy_file(TESSALY_LIBRARY, com / "libtessaly.so");
  fs::copy_file(TESSALY_HOST_PROGRAM, com / "tessaly-host");
  {
    loaded_plugin plugin(com / "libtessaly.so");
    ASSERT_EQ(plugin.DllRegisterServer(), S_OK);
  }
  const json manifest = json::parse(read_file(manifest_files()[0]));
  const fs::path host = manifest["path"].get<std::string>();
  EXPECT_EQ(host, com / "tessaly-host");
  native_host_client client(host);
  client.send({{"id", 1}, {"call", "core_current_version"}});
  EXPECT_EQ(client.receive(), (json{{"id", 1}, {"result", 0}, {"value", 1}}));
}

}  // namespace
