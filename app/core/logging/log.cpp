/*
 * Filters log entries by level, formats them and passes them to one replaceable output. The level,
 * the output and the mutex guarding them live in one shared state; Qt's messages enter through a
 * handler and take the same path. Writing happens under the lock, so blocks from different threads
 * do not mix, and a per-thread flag stops an output that logs from calling itself again.
 */
#include "app/core/logging/log.h"

#include <QtGlobal>

#include <cstdio>
#include <mutex>

namespace torvelina {
namespace {

struct LogState {
    // Recursive because the output runs with the lock held: if it calls Log on the same thread, a
    // plain mutex would deadlock.
    std::recursive_mutex mutex;
    LogLevel level = LogLevel::trace;
    std::shared_ptr<LogOutput> output = std::make_shared<ConsoleLogOutput>();
};

LogState& state() {
    // Built on first use, so logging also works during static initialisation.
    static LogState s;
    return s;
}

// Per thread, so that while one thread writes, entries from others wait for the mutex and are not
// dropped.
thread_local bool inLog = false;

LogLevel levelOf(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return LogLevel::debug;
        case QtInfoMsg:
            return LogLevel::info;
        case QtWarningMsg:
            return LogLevel::warning;
        case QtCriticalMsg:
            return LogLevel::error;
        case QtFatalMsg:
            return LogLevel::fatal;
    }
    return LogLevel::info;
}

void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (inLog) {
        // A message raised while an entry is written (by the file layer, say) goes straight to
        // the console instead of looping back.
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    LogEntry entry;
    entry.level = levelOf(type);
    entry.message = message;
    // Plain qDebug and its kin use the category "default", which would add nothing; a named
    // category such as "qt.network" is put in front of the message.
    if (context.category && qstrcmp(context.category, "default") != 0) {
        entry.message = QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
    }
    Log::write(entry);
}

}  // namespace

void ConsoleLogOutput::output(const QStringList& lines) {
    for (const QString& line : lines) std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void Log::write(const LogEntry& entry) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Levels compare by number: with the level at warning (3), an info entry (2) is dropped. An
    // entry raised while this thread is writing is dropped as well.
    if (entry.level < s.level || inLog) return;
    inLog = true;
    try {
        s.output->output(formatLogEntry(entry));
    } catch (...) {
        // Logging never stops the caller.
    }
    // Reached after an exception too, since the handler above swallows it; otherwise this thread
    // would log nothing more.
    inLog = false;
}

void Log::trace(const QString& message) { write({LogLevel::trace, message, {}, {}}); }
void Log::debug(const QString& message) { write({LogLevel::debug, message, {}, {}}); }
void Log::info(const QString& message) { write({LogLevel::info, message, {}, {}}); }
void Log::warning(const QString& message, const QString& error) {
    write({LogLevel::warning, message, error, {}});
}
void Log::error(const QString& message, const QString& error, const QStringList& stackFrames) {
    write({LogLevel::error, message, error, stackFrames});
}
void Log::fatal(const QString& message, const QString& error) {
    write({LogLevel::fatal, message, error, {}});
}

LogLevel Log::level() {
    std::lock_guard lock(state().mutex);
    return state().level;
}

void Log::setLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().level = level;
}

std::shared_ptr<LogOutput> Log::output() {
    std::lock_guard lock(state().mutex);
    return state().output;
}

void Log::setOutput(std::shared_ptr<LogOutput> output) {
    std::lock_guard lock(state().mutex);
    // Null means the console, so write() can use the output without a test.
    state().output = output ? std::move(output) : std::make_shared<ConsoleLogOutput>();
}

void Log::routeQtMessages() { qInstallMessageHandler(qtMessageHandler); }

}  // namespace torvelina
