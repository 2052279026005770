// Test main for tests of widgets and message boxes that need no embedded browser:
// offscreen Qt with private settings and runtime folders, a plain application object.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/qt_test_environment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qt_test_environment environment;
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
