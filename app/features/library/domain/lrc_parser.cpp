/*
 * Reads LRC text row by row: the time tags at the front of a row are taken one after another, and
 * the words behind them are stored once for each of those times. A row carrying several tags
 * therefore adds times that lie far apart side by side, so the result is sorted after the last
 * row.
 */
#include "app/features/library/domain/lrc_parser.h"

#include "app/core/utils/unicode_trim.h"

#include <QRegularExpression>

#include <algorithm>

namespace torvelina::library {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The number of digits sets their weight, as in a decimal fraction: "5" is 500 ms, "05" is 50 ms
// and "005" is 5 ms. A tag without a fraction captures nothing and adds no time.
microseconds fractionTime(const QString& digits) {
    if (digits.isEmpty()) return microseconds(0);
    const int value = digits.toInt();
    switch (digits.size()) {
        case 1:
            return milliseconds(value * 100);
        case 2:
            return milliseconds(value * 10);
        default:
            return milliseconds(value);
    }
}

}  // namespace

std::vector<LyricLine> parseLrc(const QString& text) {
    static const QRegularExpression metadataTag(QStringLiteral("^\\[[A-Za-z]{2,}:"));
    // ASCII digits only: the regex engine's \d also takes other scripts' digits, which the
    // number conversion below would read as 0.
    static const QRegularExpression timeTag(
        QStringLiteral("\\[([0-9]{1,3}):([0-9]{2})(?:[.:]([0-9]{1,3}))?\\]"));
    std::vector<LyricLine> lines;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = trimmedText(raw);  // also the CR of a CR LF ending
        if (line.isEmpty() || metadataTag.match(line).hasMatch()) continue;
        std::vector<microseconds> times;
        qsizetype position = 0;
        while (true) {
            // The match must begin exactly at `position`, so a bracketed time further on stays
            // part of the words. In "[00:01] [00:02]a" the space ends the tags and the words are
            // "[00:02]a".
            const QRegularExpressionMatch tag = timeTag.match(line, position, QRegularExpression::NormalMatch,
                                                              QRegularExpression::AnchorAtOffsetMatchOption);
            if (!tag.hasMatch()) break;
            times.push_back(std::chrono::minutes(tag.captured(1).toInt()) +
                            std::chrono::seconds(tag.captured(2).toInt()) + fractionTime(tag.captured(3)));
            position = tag.capturedEnd();
        }
        if (times.empty()) continue;
        const QString words = trimmedText(line.mid(position));
        for (microseconds time : times) lines.push_back({time, words});
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
    return lines;
}

}  // namespace torvelina::library
