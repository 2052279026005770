#include "browser/page_bridge_scripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString json_array(const QStringList& texts) {
  return QString::fromUtf8(
      QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

QString method_names() {
  return json_array({"on_dispatch_check_morvane_version", "on_dispatch_set_xxx_id",
                     "on_dispatch_play_one_music", "on_dispatch_play_all_music",
                     "on_dispatch_add_file_to_my_play_list", "on_dispatch_down_music"});
}

QString channel_library() {
  QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

const char* const external_template = R"js(
(function () {
  'use strict';
  if (%1.indexOf(window.location.origin) < 0) return;
  var names = %2;
  var waiting = [];
  var listening = false;
  function send(call) {
    document.dispatchEvent(new CustomEvent('morvane-external-call',
                                           {detail: JSON.stringify(call)}));
  }
  document.addEventListener('morvane-external-listening', function () {
    if (listening) return;
    listening = true;
    waiting.splice(0).forEach(send);
  });
  var external = {};
  names.forEach(function (name) {
    external[name] = function (argument) {
      var call = [name, argument === undefined ? null : argument];
      if (listening) send(call); else waiting.push(call);
    };
  });
  Object.defineProperty(window, 'external',
                        {value: Object.freeze(external), writable: false, configurable: false});
  document.dispatchEvent(new CustomEvent('morvane-external-hello'));
})();
)js";

const char* const relay_template = R"js(
(function () {
  'use strict';
  if (%1.indexOf(window.location.origin) < 0) return;
  var names = %2;
  var waiting = [];
  var external = null;
  function deliver(call) { external[call[0]](call[1]); }
  document.addEventListener('morvane-external-call', function (event) {
    var call;
    try { call = JSON.parse(event.detail); } catch (e) { return; }
    if (!Array.isArray(call) || call.length !== 2 || names.indexOf(call[0]) < 0) return;
    if (external) deliver(call); else waiting.push(call);
  });
  function listening() {
    document.dispatchEvent(new CustomEvent('morvane-external-listening'));
  }
  document.addEventListener('morvane-external-hello', listening);
  if (typeof qt === 'object' && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      external = channel.objects.external;
      waiting.splice(0).forEach(deliver);
    });
  }
  listening();
})();
)js";

}  // namespace

QString page_external_script(const QStringList& origins) {
  return QString::fromUtf8(external_template).arg(json_array(origins), method_names());
}

QString page_bridge_relay_script(const QStringList& origins) {
  return channel_library() +
         QString::fromUtf8(relay_template).arg(json_array(origins), method_names());
}
