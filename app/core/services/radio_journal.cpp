/*
 * Sends prefixed journal lines to an installed sink or, without one, to standard error, with one
 * mutex guarding both the sink's use and its replacement.
 */
#include "app/core/services/radio_journal.h"

#include <cstdio>
#include <mutex>

namespace torvelina {
namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

RadioJournal::Sink& sink() {
    static RadioJournal::Sink s;
    return s;
}

}  // namespace

void RadioJournal::write(const QString& text) {
    const QString line = QStringLiteral("TorvelinaRadio: ") + text;
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        // The mutex is still held here and is not recursive, so a sink must not call write or
        // setSink.
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

void RadioJournal::road(const QString& url) {
    write(QStringLiteral("дорога: ") + QStringLiteral("наш движок Windows") + QStringLiteral(" — ") + url);
}

void RadioJournal::setSink(Sink sink_) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(sink_);
}

}  // namespace torvelina
