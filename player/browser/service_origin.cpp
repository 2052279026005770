#include "browser/service_origin.h"

#include "service/service_hosts.h"

QString origin_of(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty()) return {};
  const QString scheme = address.scheme().toLower();
  QString host = address.host(QUrl::FullyEncoded).toLower();
  if (host.contains(':')) host = "[" + host + "]";
  QString origin = scheme + "://" + host;
  const int port = address.port();
  const bool default_port = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
  if (port != -1 && !default_port) origin += ":" + QString::number(port);
  return origin;
}

QStringList service_origins() {
  QStringList origins;
  for (const std::string& base : {service_tool_base(), service_web_base()}) {
    const QString origin = origin_of(QUrl(QString::fromStdString(base)));
    if (!origin.isEmpty() && !origins.contains(origin)) origins.append(origin);
  }
  return origins;
}

bool is_service_page(const QUrl& address) {
  const QString origin = origin_of(address);
  return !origin.isEmpty() && service_origins().contains(origin);
}
