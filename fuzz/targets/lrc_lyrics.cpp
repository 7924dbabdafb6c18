// Timed lyrics as the lyrics panel reads them: an .lrc file beside the song (any bytes, decoded as
// the file is) and the same text held in a tag. The lines come ordered by time, never before the
// song starts nor past the largest time a tag can spell, each text trimmed and within one line;
// a line of the text read alone gives the same lines as it does inside the whole text.

#include "app/core/utils/unicode_trim.h"
#include "app/features/library/data/cue/cue_sheet_parser.h"
#include "app/features/library/domain/lrc_parser.h"
#include "fuzz/support/fuzz_inputs.h"

#include <algorithm>
#include <chrono>

using namespace torvelina;
using library::LyricLine;

namespace {

// "[999:99.999]": three digits of minutes, two of seconds, three of the fraction.
constexpr std::chrono::microseconds kLatestTag =
    std::chrono::minutes(999) + std::chrono::seconds(99) + std::chrono::milliseconds(999);

void checkLines(const std::vector<LyricLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TORVELINA_FUZZ_EXPECT(lines[i].time.count() >= 0);
        TORVELINA_FUZZ_EXPECT(lines[i].time <= kLatestTag);
        TORVELINA_FUZZ_EXPECT(i == 0 || lines[i - 1].time <= lines[i].time);
        TORVELINA_FUZZ_EXPECT(lines[i].text == trimmedText(lines[i].text));
        TORVELINA_FUZZ_EXPECT(!lines[i].text.contains(QLatin1Char('\n')));
    }
}

}  // namespace

TORVELINA_FUZZ_TARGET(lrc_lyrics) {
    const QByteArray raw = fuzz::asByteArray(bytes);
    const std::vector<LyricLine> fromFile = library::parseLrc(library::CueSheetParser::decodeBytes(raw));
    checkLines(fromFile);

    const QString tagText = QString::fromUtf8(raw);
    const std::vector<LyricLine> fromTag = library::parseLrc(tagText);
    checkLines(fromTag);

    // Lines are read one by one: the first line alone gives lines the whole text gives too.
    const qsizetype end = tagText.indexOf(QLatin1Char('\n'));
    if (end < 0) return;
    const std::vector<LyricLine> firstLine = library::parseLrc(tagText.left(end));
    checkLines(firstLine);
    for (const LyricLine& line : firstLine) {
        TORVELINA_FUZZ_EXPECT(std::count(fromTag.begin(), fromTag.end(), line) >=
                              std::count(firstLine.begin(), firstLine.end(), line));
    }
}
