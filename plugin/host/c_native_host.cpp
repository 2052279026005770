#include "c_native_host.h"

#include <dlfcn.h>

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <limits>

#include "tessaly_ids.h"

namespace {

QJsonObject error_reply(const QString& reason) {
  return QJsonObject{{"error", reason}};
}

// The call's argument as script would pass it: a text, nothing, or a whole number.
bool argument_of(const QJsonValue& text, DISPPARAMS& params) {
  VARIANT value;
  if (text.isString()) {
    value.vt = VT_BSTR;
    value.bstrVal = text.toString().toStdU16String();
  } else if (text.isDouble()) {
    double number = text.toDouble();
    if (number != std::trunc(number) || std::abs(number) > std::numeric_limits<int>::max()) {
      return false;
    }
    value.vt = VT_I4;
    value.lVal = static_cast<std::int32_t>(number);
  } else if (!text.isNull() && !text.isUndefined()) {
    return false;
  }
  params.rgvarg.push_back(std::move(value));
  return true;
}

}  // namespace

c_native_host::c_native_host(const std::filesystem::path& plugin_file, int input_fd, int output_fd)
    : plugin_file_(plugin_file), port_(input_fd, output_fd) {
  connect(&port_, &c_native_port::message_received, this, &c_native_host::on_message,
          Qt::QueuedConnection);
  connect(
      &port_, &c_native_port::oversized_message, this,
      [this](std::uint32_t length) {
        answer(QJsonValue(), error_reply(QString("message of %1 bytes is too long").arg(length)));
      },
      Qt::QueuedConnection);
  connect(&port_, &c_native_port::closed, this, &c_native_host::on_closed, Qt::QueuedConnection);
  unload_poll_.setInterval(100);
  connect(&unload_poll_, &QTimer::timeout, this, &c_native_host::finish_when_idle);
}

// The library stays loaded until the process ends: the interface thread may still hold
// queued calls whose code lives in it.
c_native_host::~c_native_host() {
  if (core_) core_->Release();
}

bool c_native_host::start(std::string& error) {
  library_ = dlopen(plugin_file_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    error = dlerror();
    return false;
  }
  get_class_object_ = reinterpret_cast<get_class_object_fn>(dlsym(library_, "DllGetClassObject"));
  can_unload_now_ = reinterpret_cast<can_unload_now_fn>(dlsym(library_, "DllCanUnloadNow"));
  if (!get_class_object_ || !can_unload_now_) {
    error = plugin_file_.string() + " lacks the class object entry points";
    return false;
  }
  port_.start();
  return true;
}

void c_native_host::on_message(const QByteArray& json) {
  QJsonParseError parse_error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse_error);
  if (!document.isObject()) {
    answer(QJsonValue(), error_reply(parse_error.error != QJsonParseError::NoError
                                         ? parse_error.errorString()
                                         : QStringLiteral("a message must be an object")));
    return;
  }
  const QJsonObject request = document.object();
  answer(request.value("id"), call(request));
}

QJsonObject c_native_host::call(const QJsonObject& request) {
  const QString name = request.value("call").toString();
  if (name.isEmpty()) return error_reply("no member named");
  if (HRESULT status = make_core(); FAILED(status)) {
    return error_reply(QString("no core object: %1").arg(static_cast<quint32>(status), 8, 16));
  }
  const std::u16string member_name = name.toStdU16String();
  const char16_t* names[] = {member_name.c_str()};
  DISPID id = -1;
  if (FAILED(core_->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) {
    return error_reply("no member " + name);
  }
  const ITypeInfo* type_info = nullptr;
  core_->GetTypeInfo(0, 0, &type_info);
  const dispatch_member* member = type_info ? type_info->find(id) : nullptr;
  DISPPARAMS params;
  if (member && member->param_count == 1 && !argument_of(request.value("text"), params)) {
    return error_reply("the text must be a text, a whole number or null");
  }
  VARIANT result;
  HRESULT status =
      core_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, params, &result);
  QJsonObject reply{{"result", static_cast<qint64>(status)}};
  if (result.vt == VT_I4) reply["value"] = result.lVal;
  return reply;
}

HRESULT c_native_host::make_core() {
  if (core_) return S_OK;
  IClassFactory* factory = nullptr;
  HRESULT status =
      get_class_object_(CLSID_core, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(status)) return status;
  status = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&core_));
  factory->Release();
  return status;
}

void c_native_host::answer(const QJsonValue& id, QJsonObject reply) {
  if (!id.isUndefined()) reply["id"] = id;
  port_.send(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

void c_native_host::on_closed() {
  if (core_) {
    core_->Release();
    core_ = nullptr;
  }
  unload_poll_.start();
  finish_when_idle();
}

void c_native_host::finish_when_idle() {
  if (can_unload_now_() != S_OK) return;
  unload_poll_.stop();
  emit finished();
}
