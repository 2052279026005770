#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <tuple>
#include <vector>

#include "service/http_cookie.h"

// The browser's persistent cookies as the HTTP client needs them at the next start.
// The browser engine keeps its own cookies across runs but does not report the ones it
// loads back, so this keeps a copy of every persistent cookie it has reported, in a file
// beside the profile, and hands them to the client's store when the program starts.
// Session cookies are never kept.
//
// Threads: interface thread only.
class c_persistent_cookie_mirror : public QObject {
  Q_OBJECT

 public:
  c_persistent_cookie_mirror(QString file, QObject* parent);

  // The cookies kept from earlier runs that have not expired.
  std::vector<http_cookie> kept_cookies() const;
  void cookie_added(const http_cookie& cookie);
  void cookie_removed(const http_cookie& cookie);

 private:
  using key = std::tuple<std::string, std::string, std::string>;
  static key key_of(const http_cookie& cookie);
  void read();
  void write() const;

  QString file_;
  std::map<key, http_cookie> cookies_;
};
