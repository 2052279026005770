#include "browser/c_persistent_cookie_mirror.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <utility>

namespace {

constexpr int field_count = 7;

// One cookie a line, its fields separated by tabs (no field can hold one: the client's
// store refuses such cookies).
QByteArray line_of(const http_cookie& cookie) {
  const std::string fields[field_count] = {cookie.domain,
                                           cookie.path,
                                           cookie.name,
                                           cookie.value,
                                           cookie.secure ? "1" : "0",
                                           cookie.http_only ? "1" : "0",
                                           std::to_string(cookie.expires)};
  QByteArray line;
  for (const std::string& field : fields) {
    if (!line.isEmpty()) line += '\t';
    line += QByteArray::fromStdString(field);
  }
  return line + '\n';
}

bool cookie_of(const QByteArray& line, http_cookie& cookie) {
  const QList<QByteArray> fields = line.trimmed().split('\t');
  if (fields.size() != field_count) return false;
  cookie.domain = fields[0].toStdString();
  cookie.path = fields[1].toStdString();
  cookie.name = fields[2].toStdString();
  cookie.value = fields[3].toStdString();
  cookie.secure = fields[4] == "1";
  cookie.http_only = fields[5] == "1";
  cookie.expires = fields[6].toLongLong();
  return !cookie.domain.empty() && !cookie.name.empty() && cookie.expires > 0;
}

}  // namespace

c_persistent_cookie_mirror::c_persistent_cookie_mirror(QString file, QObject* parent)
    : QObject(parent), file_(std::move(file)) {
  read();
}

c_persistent_cookie_mirror::key c_persistent_cookie_mirror::key_of(const http_cookie& cookie) {
  return {cookie.domain, cookie.path, cookie.name};
}

std::vector<http_cookie> c_persistent_cookie_mirror::kept_cookies() const {
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  std::vector<http_cookie> kept;
  for (const auto& [k, cookie] : cookies_) {
    if (cookie.expires > now) kept.push_back(cookie);
  }
  return kept;
}

void c_persistent_cookie_mirror::cookie_added(const http_cookie& cookie) {
  const auto before = cookies_.size();
  if (cookie.expires > 0) {
    cookies_[key_of(cookie)] = cookie;
  } else {
    cookies_.erase(key_of(cookie));
    if (cookies_.size() == before) return;
  }
  write();
}

void c_persistent_cookie_mirror::cookie_removed(const http_cookie& cookie) {
  if (cookies_.erase(key_of(cookie)) > 0) write();
}

void c_persistent_cookie_mirror::read() {
  QFile file(file_);
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.atEnd()) {
    http_cookie cookie;
    if (cookie_of(file.readLine(), cookie)) cookies_[key_of(cookie)] = cookie;
  }
}

void c_persistent_cookie_mirror::write() const {
  QSaveFile file(file_);
  if (!file.open(QIODevice::WriteOnly)) return;
  // Cookies are the user's credentials: only the user may read them.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  for (const auto& [k, cookie] : cookies_) {
    if (cookie.expires > now) file.write(line_of(cookie));
  }
  file.commit();
}
