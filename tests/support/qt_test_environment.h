#pragma once

#include <QTemporaryDir>

// What every test that runs Qt widgets or the embedded browser needs before the
// application object exists: the offscreen platform, software rendering, a browser
// that runs as root, and private 0700 runtime, settings and data folders so a test
// never touches the user's own.
class qt_test_environment {
 public:
  qt_test_environment();

 private:
  QTemporaryDir home_;
};
