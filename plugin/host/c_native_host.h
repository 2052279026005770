#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <string>

#include "c_native_port.h"
#include "com_types.h"

// The native messaging host: loads the plug-in beside it, makes one `core` through the
// plug-in's class factory at the first call, and calls the member each message names.
// A message is {"id": n, "call": member name, "text": text or null}; every message is
// answered with {"id": n, "result": HRESULT[, "value": number]} or {"id": n, "error":
// reason}. It runs while the browser keeps the connection open; then it releases the
// object and waits until the plug-in has no hand-off left before it ends.
//
// Threads: everything here runs on the interface thread, the port's reading included.
class c_native_host : public QObject {
  Q_OBJECT

 public:
  c_native_host(const std::filesystem::path& plugin_file, int input_fd, int output_fd);
  ~c_native_host() override;
  // False with the reason when the plug-in cannot be loaded.
  bool start(std::string& error);

 signals:
  void finished();

 private:
  using get_class_object_fn = HRESULT (*)(REFCLSID, REFIID, void**);
  using can_unload_now_fn = HRESULT (*)();

  void on_message(const QByteArray& json);
  void on_closed();
  QJsonObject call(const QJsonObject& request);
  HRESULT make_core();
  void answer(const QJsonValue& id, QJsonObject reply);
  void finish_when_idle();

  std::filesystem::path plugin_file_;
  c_native_port port_;
  void* library_ = nullptr;
  get_class_object_fn get_class_object_ = nullptr;
  can_unload_now_fn can_unload_now_ = nullptr;
  IDispatch* core_ = nullptr;
  QTimer unload_poll_;
};
