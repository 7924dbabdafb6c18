#pragma once
// Audio files the playback tests play, generated once per run with sox into a temporary folder.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace playback_test {

// A sine of `seconds` at 8 kHz mono; the suffix picks the container (".wav", ".flac").
inline QString generatedTone(const QString& name, double seconds) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (QFile::exists(path)) return path;
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"),
               QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
               QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
    sox.waitForFinished(60000);
    return path;
}

// Runs the event loop until the condition holds; false when it never does within the bound.
inline bool eventually(const std::function<bool()>& condition, int boundMs = 15000) {
    return QTest::qWaitFor(condition, boundMs);
}

}  // namespace playback_test
