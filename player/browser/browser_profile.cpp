#include "browser/browser_profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "browser/c_persistent_cookie_mirror.h"
#include "service/c_cookie_store.h"

namespace {

QString folder_under(QStandardPaths::StandardLocation location) {
  const QString folder = QStandardPaths::writableLocation(location) + "/morvane/browser";
  QDir().mkpath(folder);
  return folder;
}

void feed_cookie_store(QWebEngineProfile& profile) {
  auto* kept = new c_persistent_cookie_mirror(
      profile.persistentStoragePath() + "/client_cookies.txt", &profile);
  // What the browser kept from earlier runs (it does not report those again).
  for (const http_cookie& cookie : kept->kept_cookies()) {
    c_cookie_store::instance().add_cookie(cookie);
  }
  QWebEngineCookieStore* cookies = profile.cookieStore();
  QObject::connect(cookies, &QWebEngineCookieStore::cookieAdded, kept,
                   [kept](const QNetworkCookie& cookie) {
                     const http_cookie added = to_http_cookie(cookie);
                     c_cookie_store::instance().add_cookie(added);
                     kept->cookie_added(added);
                   });
  QObject::connect(cookies, &QWebEngineCookieStore::cookieRemoved, kept,
                   [kept](const QNetworkCookie& cookie) {
                     const http_cookie removed = to_http_cookie(cookie);
                     c_cookie_store::instance().remove_cookie(removed);
                     kept->cookie_removed(removed);
                   });
}

QWebEngineProfile* make_profile() {
  auto* profile = new QWebEngineProfile(QStringLiteral("morvane"), QCoreApplication::instance());
  profile->setPersistentStoragePath(folder_under(QStandardPaths::GenericDataLocation));
  profile->setCachePath(folder_under(QStandardPaths::GenericCacheLocation));
  profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  // The service's pages run script and open their own windows (the host decides which).
  profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  profile->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
  feed_cookie_store(*profile);
  return profile;
}

}  // namespace

QWebEngineProfile* browser_profile() {
  static QWebEngineProfile* profile = make_profile();
  return profile;
}

http_cookie to_http_cookie(const QNetworkCookie& cookie) {
  http_cookie converted;
  converted.domain = cookie.domain().toStdString();
  converted.path = cookie.path().isEmpty() ? "/" : cookie.path().toStdString();
  converted.name = cookie.name().toStdString();
  converted.value = cookie.value().toStdString();
  converted.secure = cookie.isSecure();
  converted.http_only = cookie.isHttpOnly();
  converted.expires = cookie.isSessionCookie() ? 0 : cookie.expirationDate().toSecsSinceEpoch();
  return converted;
}
