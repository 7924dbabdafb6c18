/*
 * Builds the framed block for a log entry and can strip that frame off again. formatLogEntry
 * collects the bordered lines first, with error, stack frames and message in that order, and adds
 * colour in a last step. unframedLogLines undoes this in reverse, so a change to the prefix, the
 * borders or the colour codes has to be made on both sides.
 */
#include "app/core/logging/log_entry_formatter.h"

namespace torvelina {
namespace {

// Counted without the corner character, so a border line is 120 characters long.
constexpr int kLineWidth = 119;
constexpr int kFramesWithoutError = 2;
constexpr int kFramesWithError = 8;

QString colourOf(LogLevel level) {
    switch (level) {
        case LogLevel::info:
            return QStringLiteral("\x1b[38;5;12m");
        case LogLevel::warning:
            return QStringLiteral("\x1b[38;5;208m");
        case LogLevel::error:
            return QStringLiteral("\x1b[38;5;196m");
        case LogLevel::fatal:
            return QStringLiteral("\x1b[38;5;199m");
        // These two levels have no colour; the empty result makes formatLogEntry return its lines
        // without escapes.
        case LogLevel::trace:
        case LogLevel::debug:
            break;
    }
    return {};
}

QString symbolOf(LogLevel level) {
    switch (level) {
        case LogLevel::info:
            return QStringLiteral("💡");
        case LogLevel::warning:
            return QStringLiteral("⚠️");
        case LogLevel::error:
            return QStringLiteral("⛔");
        case LogLevel::fatal:
            return QStringLiteral("👾");
        case LogLevel::debug:
            return QStringLiteral("🐛");
        case LogLevel::trace:
            break;
    }
    return {};
}

const QString kReset = QStringLiteral("\x1b[0m");
const QString kFramePrefix = QStringLiteral("│ ");

}  // namespace

QStringList unframedLogLines(const QStringList& framedLines) {
    QStringList plain;
    plain.reserve(framedLines.size());
    // Copied by value because the line is trimmed in place.
    for (QString line : framedLines) {
        // The colour has to go first, as the checks below look at the start of the line. The
        // escape ends at its first "m", so everything up to and including it is removed.
        if (line.startsWith(QLatin1Char('\x1b'))) {
            const qsizetype end = line.indexOf(QLatin1Char('m'));
            if (end >= 0) line.remove(0, end + 1);
        }
        if (line.endsWith(kReset)) line.chop(kReset.size());
        // Border and divider lines are dropped whole; the prefix is then cut from the rest. A
        // warning line thus becomes its symbol and text, since the symbol is part of the content.
        if (line.startsWith(u'┌') || line.startsWith(u'├') || line.startsWith(u'└')) continue;
        if (line.startsWith(kFramePrefix)) line.remove(0, kFramePrefix.size());
        plain << line;
    }
    return plain;
}

QStringList formatLogEntry(const LogEntry& entry) {
    const QString top = QStringLiteral("┌") + QString(kLineWidth, QChar(u'─'));
    const QString divider = QStringLiteral("├") + QString(kLineWidth, QChar(u'┄'));
    const QString bottom = QStringLiteral("└") + QString(kLineWidth, QChar(u'─'));
    const QString prefix = QStringLiteral("│ ");

    QStringList plain;
    plain << top;
    if (!entry.error.isEmpty()) {
        for (const QString& line : entry.error.split(QLatin1Char('\n'))) plain << prefix + line;
        plain << divider;
    }
    if (!entry.stackFrames.isEmpty()) {
        // An entry with an error gets the longer trace. Of 12 frames it shows #0 to #7; without an
        // error just #0 and #1.
        const int limit = entry.error.isEmpty() ? kFramesWithoutError : kFramesWithError;
        for (int i = 0; i < entry.stackFrames.size() && i < limit; ++i) {
            plain << prefix + QLatin1Char('#') + QString::number(i) + QStringLiteral("   ") +
                         entry.stackFrames[i];
        }
        plain << divider;
    }
    const QString symbol = symbolOf(entry.level);
    // Splitting an empty message still yields one empty string, so the block has a message line
    // even then. The symbol is repeated on every line of a longer message.
    for (const QString& line : entry.message.split(QLatin1Char('\n'))) {
        plain << prefix + (symbol.isEmpty() ? QString() : symbol + QLatin1Char(' ')) + line;
    }
    plain << bottom;

    const QString colour = colourOf(entry.level);
    if (colour.isEmpty()) return plain;
    QStringList coloured;
    coloured.reserve(plain.size());
    // Colour is set and reset line by line, so a line can be printed or stripped without its
    // neighbours.
    for (const QString& line : plain) coloured << colour + line + QStringLiteral("\x1b[0m");
    return coloured;
}

}  // namespace torvelina
