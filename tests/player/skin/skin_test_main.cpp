// Test main of the skin tests: offscreen Qt with private settings and runtime folders.
#include <gtest/gtest.h>

#include <QApplication>

#include "qt_test_environment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qt_test_environment environment;
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
