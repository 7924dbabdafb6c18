#pragma once
// The application's leveled log. Every entry at or above the global level is formatted into its
// framed block and handed to the one output: the console until the disk log is installed, then
// the disk log (which prints to the console as well). Safe to call from any thread.

#include "app/core/logging/log_entry_formatter.h"
#include "app/core/logging/log_level.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace torvelina {

class LogOutput {
public:
    virtual ~LogOutput() = default;
    virtual void output(const QStringList& lines) = 0;
};

// Prints each line to standard error.
class ConsoleLogOutput : public LogOutput {
public:
    void output(const QStringList& lines) override;
};

class Log {
public:
    static void trace(const QString& message);
    static void debug(const QString& message);
    static void info(const QString& message);
    static void warning(const QString& message, const QString& error = {});
    static void error(const QString& message, const QString& error = {}, const QStringList& stackFrames = {});
    static void fatal(const QString& message, const QString& error = {});
    static void write(const LogEntry& entry);

    static LogLevel level();
    static void setLevel(LogLevel level);
    static std::shared_ptr<LogOutput> output();
    static void setOutput(std::shared_ptr<LogOutput> output);

    // Qt's own messages (qInfo, qWarning, qCritical, ...) become log entries of matching level.
    static void routeQtMessages();
};

}  // namespace torvelina
