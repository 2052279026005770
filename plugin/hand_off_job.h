#pragma once

#include <QPointer>
#include <string>

// One hand-off: the text for the player and the loading dialog of the object that
// asked. The worker owns it; the dialog guard turns null when the object (and its
// dialog) is gone, and is only looked at, and let go, on the interface thread.
struct hand_off_job {
  std::string text;
  QPointer<QObject> dialog;
};
