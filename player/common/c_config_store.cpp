#include "common/c_config_store.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <charconv>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace {

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

// The user's settings file of the player, where Qt keeps a program's own settings.
// Opened by name, it is the only file read: an organisation-wide or system file must
// never supply an entry the player has not written, and Qt would otherwise look at those
// three files again at each of the many reads.
QString store_file() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QLatin1Char('/') + QLatin1String(c_config_store::organisation) + QLatin1Char('/') +
         QLatin1String(c_config_store::application) + QLatin1String(".conf");
}

// A fresh settings object per call keeps the no-cache contract: QSettings re-reads the
// file when another process has changed it. Calls of this process take turns: the
// settings objects share Qt's file cache and the C library's time zone state, whose own
// guards the thread sanitizer cannot see.
class section_settings {
 public:
  section_settings() : turn_(store_mutex()), settings_(store_file(), QSettings::NativeFormat) {
    settings_.beginGroup(QString::fromLatin1(c_config_store::section));
  }
  QSettings& operator*() { return settings_; }
  QSettings* operator->() { return &settings_; }

 private:
  std::lock_guard<std::mutex> turn_;
  QSettings settings_;
};

std::optional<int> parse_int32(const std::string& text) {
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  if (number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

// A value that is already stored as it would be written is left alone: some entries are
// written at every play, and each write replaces the file and waits for the disk.
bool write_value(const std::string& entry, const QVariant& value) {
  section_settings settings;
  const QString key = QString::fromStdString(entry);
  const QVariant stored = settings->value(key);
  if ((stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::Int) &&
      stored.toString() == value.toString()) {
    return true;
  }
  settings->setValue(key, value);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

int read_int_from(QSettings& settings, const std::string& entry, int default_value) {
  QVariant value = settings.value(QString::fromStdString(entry));
  if (!value.isValid() || !value.canConvert<QString>()) return default_value;
  return parse_int32(value.toString().toStdString()).value_or(default_value);
}

}  // namespace

int c_config_store::read_int(const std::string& entry, int default_value) {
  section_settings settings;
  return read_int_from(*settings, entry, default_value);
}

std::vector<int> c_config_store::read_ints(const std::vector<std::string>& entries,
                                           int default_value) {
  section_settings settings;
  std::vector<int> values;
  for (const std::string& entry : entries) {
    values.push_back(read_int_from(*settings, entry, default_value));
  }
  return values;
}

std::string c_config_store::read_string(const std::string& entry,
                                        const std::string& default_value) {
  section_settings settings;
  QVariant value = settings->value(QString::fromStdString(entry));
  if (!value.isValid()) return default_value;
  return value.toString().toStdString();
}

bool c_config_store::write_int(const std::string& entry, int value) {
  return write_value(entry, QVariant(value));
}

bool c_config_store::write_string(const std::string& entry, const std::string& value) {
  return write_value(entry, QVariant(QString::fromStdString(value)));
}
