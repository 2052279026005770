#include "shell/c_browser_library.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include "browser/engine_gpu_use.h"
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

// With the GPU, the engine draws into textures that the widgets' rendering context must
// be able to use. Programs usually ask for that before the application object exists,
// which makes every start pay for a rendering context; here it is made just before the
// engine comes. The engine insists on the context object even where it is not made (no
// OpenGL on the display): it then draws on its own, as it would with one made at start.
// Without the GPU its pages are drawn without OpenGL, so the context is left unmade.
void c_browser_library::share_rendering_contexts() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  if (!engine_runs_without_gpu() && !context->create()) {
    debug_log("no shared rendering context; the browser draws on its own");
  }
  qt_gl_set_global_share_context(context);
  // Qt warns that the request comes late; it still takes it, and the context it would
  // have made at start is the one made here.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  qInstallMessageHandler(previous);
}

// Without the GPU the display's OpenGL is not even looked at: the engine would ask
// whether there is one, which loads a software OpenGL driver and its compiler (over
// 30 MB resident) for nothing. The platform reads the choice when OpenGL is first asked
// about; it is made here, before any thread exists that could read the environment
// while it changes.
void c_browser_library::before_application(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (engine_runs_without_gpu(arguments) && !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
  }
}
