// The player does not link the browser engine: the first view loads the browser
// library at run time. This program links neither, as the player does not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWidget>

#include "browser/i_html_view.h"
#include "shell/c_browser_library.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

namespace {

bool engine_loaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  maps.open(QIODevice::ReadOnly);
  return maps.readAll().contains("libQt6WebEngineCore");
}

TEST(browser_library_test, the_first_view_brings_the_engine_and_shows_a_page) {
  running_service service;
  service.point_player_here();
  ASSERT_FALSE(engine_loaded()) << "nothing may bind the engine before the first view";
  ASSERT_FALSE(QOpenGLContext::globalShareContext());

  QWidget window;
  window.resize(815, 610);
  window.show();
  i_html_view* view = c_browser_library::create_view(&window);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(engine_loaded());
  EXPECT_EQ(view->widget()->parent(), &window);
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
  ASSERT_NE(QOpenGLContext::globalShareContext(), nullptr);
  // The tests run the engine with --disable-gpu: its pages are drawn without OpenGL, and
  // the rendering context is not made.
  EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
  EXPECT_FALSE(QOpenGLContext::globalShareContext()->isValid());

  bool finished = false, succeeded = false;
  view->when_loaded([&](bool ok) {
    finished = true;
    succeeded = ok;
  });
  view->widget()->setGeometry(2, 2, 811, 530);
  view->widget()->show();
  view->navigate(service.base_url() + "/web_client/default.aspx");
  ASSERT_TRUE(wait_until([&] { return finished; }, 30000));
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(view->address().path(), QStringLiteral("/web_client/default.aspx"));

  i_html_view* second = c_browser_library::create_view(&window);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, view);
}

}  // namespace
