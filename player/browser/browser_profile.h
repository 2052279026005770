#pragma once

#include <QNetworkCookie>

#include "service/http_cookie.h"

class QWebEngineProfile;

// The one browser profile of the process, shared by every embedded view. It keeps
// cookies, cache and local storage in the user's data and cache folders, so a login
// remembered by the service survives a restart (session cookies do not), and it feeds
// every cookie it gains or loses into the HTTP client's shared cookie store, so requests
// made after the login page carry the user's session; persistent ones reach that store
// again at the next start.
//
// Threads: interface thread only. Made on first use; it lives until the application
// object goes, after the windows whose pages use it.
QWebEngineProfile* browser_profile();

// A browser cookie as the HTTP client's store takes it: the expiry in seconds, 0 for
// a session cookie.
http_cookie to_http_cookie(const QNetworkCookie& cookie);
