# Service hosts are build-time constants; an environment variable of the same name
# overrides each at run time. The defaults point at the bundled service on loopback.
set(MORVANE_SERVICE_PORT 8668 CACHE STRING "Port of the bundled service that the defaults name")
set(MORVANE_TOOL_BASE "http://127.0.0.1:${MORVANE_SERVICE_PORT}" CACHE STRING
    "Service tool base: web_software and web_client pages, media library")
set(MORVANE_WEB_BASE "http://127.0.0.1:${MORVANE_SERVICE_PORT}" CACHE STRING
    "Service web base: the public web site (login, user channels)")
