// One run of the player's embedded browser, for the restart test: it uses the profile
// of the user's folders (XDG_DATA_HOME and XDG_CACHE_HOME, given by the test) and ends
// as the player does, so what the browser keeps is written on the way out.
//   browser_restart_helper sign_in   signs in as demo through the login page, asking to
//                                    be remembered, then reports the cookies
//   browser_restart_helper report    only reports the cookies
// Reported are the Cookie headers that the browser and the HTTP client send to the
// service, as two lines "browser: ..." and "client: ...".
#include <QApplication>
#include <QWebEnginePage>
#include <cstdio>
#include <string>

#include "browser/c_html_view_ex.h"
#include "service/c_http_client.h"
#include "service/service_hosts.h"
#include "support/qt_wait.h"

namespace {

bool load(c_html_view_ex& view, const std::string& address) {
  bool finished = false;
  bool ok = false;
  auto connection = QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool success) {
    finished = true;
    ok = success;
  });
  view.load(QUrl(QString::fromStdString(address)));
  wait_until([&] { return finished; }, 30000);
  QObject::disconnect(connection);
  return ok;
}

bool sign_in(c_html_view_ex& view) {
  if (!load(view, service_web_base() + "/comm/user_login_in.aspx")) return false;
  view.page()->runJavaScript(
      "document.getElementById('v_user_name').value = 'demo';"
      "document.getElementById('v_password').value = 'demo';"
      "document.getElementById('v_remember').checked = true;"
      "document.getElementById('login').submit();");
  return wait_until([&] { return view.url().path() == "/web_client/default.aspx"; }, 30000) &&
         wait_until([&] { return !view.page()->isLoading(); }, 30000);
}

bool report(c_html_view_ex& view) {
  const std::string cookie_page = service_tool_base() + "/test/cookie";
  if (!load(view, cookie_page)) return false;
  QString sent;
  bool read = false;
  view.page()->toPlainText([&](const QString& text) {
    sent = text;
    read = true;
  });
  if (!wait_until([&] { return read; }, 30000)) return false;
  std::printf("browser: %s\n", sent.trimmed().toStdString().c_str());
  // Cookies kept from an earlier run reach the client's store as the profile loads them.
  std::string client;
  wait_until(
      [&] {
        client = c_http_client().http_get_text(cookie_page);
        return !client.empty();
      },
      5000);
  std::printf("client: %s\n", client.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The browser engine's own (uninstrumented) code keeps allocations until exit and frees
// some with a mismatched sized delete; neither is this project's code.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setOrganizationName(QStringLiteral("morvane"));
  app.setApplicationName(QStringLiteral("morvane"));
  const std::string mode = argc > 1 ? argv[1] : "";
  bool ok = false;
  {
    c_html_view_ex view;
    view.resize(800, 600);
    view.show();
    ok = (mode != "sign_in" || sign_in(view)) && report(view);
  }
  return ok ? 0 : 1;
}
