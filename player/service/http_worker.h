#pragma once

// The HTTP worker: one thread, started once by the main window and never stopped,
// that serves queued requests (c_http_client::post_http_request) strictly in order.
// Requests queued before it starts wait for it. Later calls do nothing.
void start_http_worker();
