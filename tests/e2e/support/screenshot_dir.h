#pragma once
// Where the cases that take screenshots keep them: the folder TORVELINA_E2E_SCREENSHOTS names,
// else <build>/screenshots.

#include <QByteArray>
#include <QDir>
#include <QString>

#include "tests/support/build_folders.h"

namespace torvelina::e2e {

inline QString screenshotDir() {
    const QByteArray keep = qgetenv("TORVELINA_E2E_SCREENSHOTS");
    const QString dir = keep.isEmpty()
                            ? QString::fromStdString(testing_support::buildFolder() + "/screenshots")
                            : QString::fromLocal8Bit(keep);
    QDir().mkpath(dir);
    return dir;
}

}  // namespace torvelina::e2e
