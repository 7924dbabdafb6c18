/*
 * Steps inward from both ends, then returns the text itself if nothing was cut, else the part
 * between.
 */
#include "app/core/utils/unicode_trim.h"

namespace torvelina {
namespace {

// isSpace() does not cover U+FEFF, hence the second test.
bool isTrimmed(QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; }

}  // namespace

QString trimmedText(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin])) ++begin;
    while (end > begin && isTrimmed(text[end - 1])) --end;
    return begin == 0 && end == text.size() ? text : text.sliced(begin, end - begin);
}

}  // namespace torvelina
