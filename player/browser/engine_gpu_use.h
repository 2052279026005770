#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Whether the browser engine runs without the GPU: "--disable-gpu" in its flags
// (QTWEBENGINE_CHROMIUM_FLAGS) or on the program's command line, as on a display without
// one. Its pages then come as pictures in memory that need no OpenGL to be shown.
// Header-only: the player asks before it loads the browser library.
inline bool engine_runs_without_gpu(const QStringList& arguments) {
  const QStringList flags = QString::fromLocal8Bit(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const auto flag = QStringLiteral("--disable-gpu");
  return flags.contains(flag) || arguments.contains(flag);
}

inline bool engine_runs_without_gpu() {
  return engine_runs_without_gpu(QCoreApplication::arguments());
}
