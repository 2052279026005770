// Test main for the tests that need the player's application object.
#include <gtest/gtest.h>

#include "shell/CmorvaneApp.h"
#include "support/qt_test_environment.h"

#if defined(__SANITIZE_ADDRESS__)
// The browser engine's own (uninstrumented) code keeps allocations until exit and frees
// some with a mismatched sized delete; neither is this project's code.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0:new_delete_type_mismatch=0";
}
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qt_test_environment environment;
  CmorvaneApp app(argc, argv);
  return RUN_ALL_TESTS();
}
