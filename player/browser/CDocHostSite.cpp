#include "browser/CDocHostSite.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "browser/c_html_view_ex.h"
#include "browser/c_page_external.h"
#include "browser/page_bridge_scripts.h"
#include "browser/service_origin.h"

namespace {

QWebEngineScript document_creation_script(const QString& name, const QString& source,
                                          quint32 world) {
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(world);
  script.setRunsOnSubFrames(true);
  return script;
}

}  // namespace

CDocHostSite::CDocHostSite(QWebEngineProfile* profile, c_html_view_ex& view)
    : QWebEnginePage(profile, &view),
      view_(view),
      external_(new c_page_external(view)),
      channel_(new QWebChannel(this)) {
  external_->setParent(this);
  install_bridge();
}

CDocHostSite::~CDocHostSite() = default;

void CDocHostSite::install_bridge() {
  channel_->registerObject(QStringLiteral("external"), external_);
  setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
  const QStringList origins = service_origins();
  scripts().insert(document_creation_script(QStringLiteral("morvane external"),
                                            page_external_script(origins),
                                            QWebEngineScript::MainWorld));
  scripts().insert(document_creation_script(QStringLiteral("morvane bridge relay"),
                                            page_bridge_relay_script(origins),
                                            QWebEngineScript::ApplicationWorld));
}

bool CDocHostSite::is_refused_key(const QKeyEvent& key) {
  return key.key() == Qt::Key_F5 || key.modifiers().testFlag(Qt::ControlModifier);
}

bool CDocHostSite::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
    if (is_refused_key(*static_cast<QKeyEvent*>(event))) return true;
  }
  return QWebEnginePage::eventFilter(watched, event);
}

void CDocHostSite::javaScriptAlert(const QUrl&, const QString& text) {
  c_html_view_ex::show_message(&view_, text, QMessageBox::Ok);
}

bool CDocHostSite::javaScriptConfirm(const QUrl&, const QString& text) {
  return c_html_view_ex::show_message(&view_, text, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool CDocHostSite::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  if (is_main_frame) view_.record_current_page(url);
  return true;
}

QWebEnginePage* CDocHostSite::createWindow(WebWindowType) {
  if (!view_.new_window_allowed()) return nullptr;
  return view_.open_popup()->page();
}
