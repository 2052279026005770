#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// The origins (scheme, host and port) of the service's two hosts, as pages report
// theirs in location.origin. Read from the hosts each time, so a test or a deployment
// that points the hosts elsewhere is followed.
QStringList service_origins();
// The origin of an address in that same form ("http://127.0.0.1:8668").
QString origin_of(const QUrl& address);
// Whether the address belongs to one of the service's two hosts.
bool is_service_page(const QUrl& address);
