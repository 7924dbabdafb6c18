#pragma once
// The framed block every log entry becomes: borders, the attached error, up to a few stack
// frames, the message lines with the level's symbol; each line wrapped in the level's colour.

#include "app/core/logging/log_level.h"

#include <QString>
#include <QStringList>

namespace torvelina {

struct LogEntry {
    LogLevel level = LogLevel::info;
    QString message;
    QString error;            // empty: none attached
    QStringList stackFrames;  // innermost first; empty: none
};

QStringList formatLogEntry(const LogEntry& entry);

// The same lines as plain text, for a file: without the colour escapes, the borders and the
// dividers, and without the frame's "│ " in front. Lines that are not framed pass unchanged.
QStringList unframedLogLines(const QStringList& framedLines);

}  // namespace torvelina
