#include "shell/c_browser_library.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include "common/bundled_library.h"
#include "common/debug_log.h"

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

i_html_view* c_browser_library::create_view(QWidget* parent) {
  const html_view_factory make = factory();
  return make ? make(parent) : nullptr;
}

html_view_factory c_browser_library::factory() {
  static const html_view_factory loaded = load();
  return loaded;
}

html_view_factory c_browser_library::load() {
  share_rendering_contexts();
  return reinterpret_cast<html_view_factory>(
      bundled_library_entry(file_name, MORVANE_BROWSER_DIR, html_view_factory_name, "browser"));
}

// The engine draws into textures that the widgets' rendering context must be able to
// use. Programs usually ask for that before the application object exists, which makes
// every start pay for a rendering context; here it is made just before the engine
// comes. The engine needs the context object even where it cannot be made (no OpenGL
// on the display): it then draws on its own, as it would with one made at start.
void c_browser_library::share_rendering_contexts() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  if (!context->create()) debug_log("no shared rendering context; the browser draws on its own");
  qt_gl_set_global_share_context(context);
  // Qt warns that the request comes late; it still takes it, and the context it would
  // have made at start is the one made here.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qInstallMessageHandler(previous);
}
