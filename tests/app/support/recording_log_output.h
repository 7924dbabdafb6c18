#pragma once
// A log output that keeps what it was given, for tests that check what was logged.

#include "app/core/logging/log.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace torvelina::testing {

class RecordingLogOutput : public LogOutput {
public:
    void output(const QStringList& lines) override { calls.push_back(lines); }

    // One entry per call, its lines joined by newlines.
    QStringList entries() const {
        QStringList joined;
        for (const QStringList& lines : calls) joined << lines.join('\n');
        return joined;
    }
    // Every call's lines, each call ended by a newline.
    QString text() const {
        QString all;
        for (const QStringList& lines : calls) all += lines.join('\n') + '\n';
        return all;
    }

    std::vector<QStringList> calls;
};

}  // namespace torvelina::testing
