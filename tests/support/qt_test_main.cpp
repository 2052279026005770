// Test main for the tests that need the player's application object.
#include <gtest/gtest.h>

#include "shell/CmorvaneApp.h"
#include "support/qt_test_environment.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qt_test_environment environment;
  CmorvaneApp app(argc, argv);
  return RUN_ALL_TESTS();
}
