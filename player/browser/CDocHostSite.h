#pragma once

#include <QWebEnginePage>

class QKeyEvent;
class QWebChannel;
class QWebEngineProfile;
class c_html_view_ex;
class c_page_external;

// The page of one embedded view, making the host's decisions for it: script alerts and
// confirms become the program's own message boxes (information icon, the program's
// title, the answer back to the script), F5 and every Ctrl combination never reach the
// page, every navigation is reported to the view (which records the current page), a
// new window opens only where the view allows it, and the page gets its window.external
// through a web channel in an isolated world.
//
// Threads: interface thread only.
class CDocHostSite : public QWebEnginePage {
  Q_OBJECT

 public:
  CDocHostSite(QWebEngineProfile* profile, c_html_view_ex& view);
  ~CDocHostSite() override;

  // Installed on the widget that receives the view's keys.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // F5, or any key while Ctrl is held.
  static bool is_refused_key(const QKeyEvent& key);

 protected:
  void javaScriptAlert(const QUrl& security_origin, const QString& text) override;
  bool javaScriptConfirm(const QUrl& security_origin, const QString& text) override;
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void install_bridge();

  c_html_view_ex& view_;
  c_page_external* external_;
  QWebChannel* channel_;
};
