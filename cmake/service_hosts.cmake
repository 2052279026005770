# Service hosts are build-time constants; an environment variable of the same name
# overrides each at run time. The defaults point at the bundled service on loopback.
set(MORVANE_SERVICE_PORT 8668 CACHE STRING "Port of the bundled service that the defaults name")
set(MORVANE_TOOL_BASE "http://127.0.0.1:${MORVANE_SERVICE_PORT}" CACHE STRING
    "Service tool base: web_software and web_client pages, media library")
set(MORVANE_WEB_BASE "http://127.0.0.1:${MORVANE_SERVICE_PORT}" CACHE STRING
    "Service web base: the public web site (login, user channels)")
# The two network probe hosts; empty stands for the service's web base (A) and tool
# base (B), so a player pointed at another service probes that service.
set(MORVANE_PROBE_A "" CACHE STRING "First network probe host (\"http://host[:port]\")")
set(MORVANE_PROBE_B "" CACHE STRING "Second network probe host (\"http://host[:port]\")")
