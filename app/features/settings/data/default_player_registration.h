#pragma once
// Makes this program the desktop's default player for audio files: writes its desktop entry and
// icon into the user's own data folders (a program run from a build or an unpacked folder is not
// listed anywhere yet), then asks `xdg-mime` to make that entry the default for every audio type
// the entry names. `xdg-mime` runs with fixed arguments and no shell. UI thread.

#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>

namespace torvelina {

struct DefaultPlayerRegistration {
    // The program written into the entry's Exec line (absolute).
    QString programPath;
    // The user's applications folder ($XDG_DATA_HOME/applications).
    QString applicationsDir;
    // The user's icon folder for scalable application icons.
    QString iconDir;
    // The command that sets defaults, found on PATH.
    QString xdgMime = QStringLiteral("xdg-mime");

    // For the running program: its own path and the user's folders.
    static DefaultPlayerRegistration forThisProgram();

    // Writes the entry and the icon; a failure names what could not be written.
    Result<void> writeEntry() const;
    // Writes the entry, then sets it as the default; fails when either step fails.
    QCoro::Task<Result<void>> makeDefault() const;
};

}  // namespace torvelina
