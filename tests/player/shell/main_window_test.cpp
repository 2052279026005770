#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QWebEngineView>

#include "shell/c_morvane_main_window.h"
#include "support/qt_printers.h"
#include "support/qt_wait.h"
#include "support/running_service.h"

namespace {

// The start page's header bar, as the bundled service styles it.
constexpr QRgb page_header_colour = qRgb(27, 22, 41);

bool page_header_painted(c_morvane_main_window& window, QImage& shot) {
  shot = window.grab().toImage();
  // A point inside the browser (which starts at 2,2), on the page's header bar.
  return shot.pixel(40, 12) == page_header_colour;
}

TEST(main_window, is_titled_and_sized_and_lays_out_the_browser) {
  c_morvane_main_window window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Morvane 岚屿 beta 2.0.0.0"));
  EXPECT_EQ(window.size(), QSize(815, 610));
  ASSERT_NE(window.main_browser(), nullptr);
  EXPECT_EQ(window.main_browser()->property("control_id").toInt(), 768);
  EXPECT_EQ(window.main_browser()->geometry(), QRect(2, 2, 811, 530));

  window.show();
  window.resize(900, 700);
  EXPECT_EQ(window.main_browser()->geometry(), QRect(2, 2, 896, 620));
}

TEST(main_window, loads_the_start_page_three_seconds_after_it_opens) {
  running_service service;
  service.point_player_here();
  QElapsedTimer since_open;
  since_open.start();
  c_morvane_main_window window;
  window.show();
  QSignalSpy loaded(window.main_browser(), &QWebEngineView::loadFinished);
  EXPECT_TRUE(window.main_browser()->url().isEmpty()) << "the browser stays empty until then";

  ASSERT_TRUE(loaded.wait(30000)) << "the start page never finished loading";
  EXPECT_GE(since_open.elapsed(), 2800);
  EXPECT_TRUE(loaded.at(0).at(0).toBool());
  EXPECT_EQ(window.main_browser()->url().toString().toStdString(),
            service.base_url() + "/web_client/default.aspx");

  QImage shot;
  EXPECT_TRUE(wait_until([&] { return page_header_painted(window, shot); }, 10000))
      << "the page was never painted into the window";
  EXPECT_EQ(shot.size(), QSize(815, 610));
  shot.save(MORVANE_TEST_OUTPUT_DIR "/main_window_start_page.png");
}

}  // namespace
