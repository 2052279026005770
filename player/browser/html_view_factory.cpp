// The one entry of the browser library that the player looks up when it loads it.
#include <QQuickWindow>
#include <type_traits>

#include "browser/c_html_view_ex.h"
#include "browser/engine_gpu_use.h"

namespace {

// Without the GPU the engine hands over its pages as pictures in memory. Put on
// screen through OpenGL, each picture would be uploaded and the whole window composed
// again by (then software) OpenGL at every repaint, which keeps the interface thread
// from the player's messages for 10 to 20 ms each time; drawn like any widget, it is
// copied once. Decided before the first view, as the engine reads it only then.
void choose_page_drawing() {
  if (engine_runs_without_gpu()) QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) i_html_view* morvane_create_html_view(
    QWidget* parent) {
  static const bool chosen = (choose_page_drawing(), true);
  static_cast<void>(chosen);
  return new c_html_view_ex(parent);
}

static_assert(std::is_same_v<decltype(&morvane_create_html_view), html_view_factory>);
