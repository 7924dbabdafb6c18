/*
 * Prefixes diagnostic lines and passes them to the installed sink, or to standard error without
 * one.
 */
#include "app/features/library/data/library_console.h"

#include <cstdio>
#include <mutex>

namespace torvelina::library {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

// A local static is built on first use, so it is ready even during static initialisation
// elsewhere.
LibraryConsole::Sink& sink() {
    static LibraryConsole::Sink s;
    return s;
}

void write(const QString& line) {
    // Held while the sink runs, so lines do not interleave. A sink must not call LibraryConsole
    // itself, as this mutex cannot be locked twice by one thread.
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

}  // namespace

void LibraryConsole::library(const QString& text) { write(QStringLiteral("TorvelinaLibrary: ") + text); }

void LibraryConsole::cue(const QString& text) { write(QStringLiteral("TorvelinaCue: ") + text); }

void LibraryConsole::setSink(Sink next) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(next);
}

}  // namespace torvelina::library
