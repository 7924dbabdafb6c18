/*
 * Checks that parseLrc turns lyrics text into timed lines sorted by time, and which lines it
 * passes over. The fixtures go through one helper, which also hands them to the fuzz seeds.
 */
#include "app/features/library/domain/lrc_parser.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

#include <ostream>

namespace torvelina::library {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// LyricLine and not in the unnamed one below.
void PrintTo(const LyricLine& line, std::ostream* out) {
    *out << line.time.count() << "us \"" << line.text.toStdString() << "\"";
}

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<LyricLine>;

// Each fixture also seeds the lyrics fuzz target.
Lines parsed(const QString& text) {
    testing_support::keepFuzzSeed("lrc_lyrics", text.toUtf8());
    return parseLrc(text);
}

// The digits after the seconds are decimal places: .5 is 500 ms, .05 is 50 ms and .005 is 5 ms. A
// colon may take the place of the point, and minutes may have three digits.
TEST(LrcParser, TimeTagsCountTenthsHundredthsAndThousandths) {
    EXPECT_EQ(parsed("[00:12.5]a\n[00:12.05]b\n[00:12.005]c\n[1:02]d\n[123:00:5]e"),
              (Lines{{12005ms, "c"}, {12050ms, "b"}, {12500ms, "a"}, {62s, "d"}, {123min + 500ms, "e"}}));
}

TEST(LrcParser, SeveralTagsGiveOneLineEachAndTheResultIsOrderedByTime) {
    EXPECT_EQ(parsed("[01:00.00]Later\n[00:10.00][01:10.00] Chorus \n[00:05]First"),
              (Lines{{5s, "First"}, {10s, "Chorus"}, {60s, "Later"}, {70s, "Chorus"}}));
}

// Two lines survive: a tag without text gives an empty line, and 75 seconds are taken as they are.
// The offset does not shift the times.
TEST(LrcParser, MetadataAndLinesWithoutALeadingTimeTagGiveNoLine) {
    const QString text = QStringLiteral(
        "\uFEFF[ar:Somebody]\r\n[offset:+500]\r\nsome text [00:01.00]\r\n[00:10.00]\r\n"
        "[00:02.00 ]bad\r\n[0:2]short seconds\r\n[00:75]no check of seconds\r\n"
        "[\u0661:\u0660\u0662]other digits\r\n\r\n");
    EXPECT_EQ(parsed(text), (Lines{{10s, ""}, {75s, "no check of seconds"}}));
}

TEST(LrcParser, ByteOrderMarkBeforeTheFirstTagDoesNoHarm) {
    EXPECT_EQ(parsed(QStringLiteral("\uFEFF[00:01.00]One")), (Lines{{1s, "One"}}));
}

// A carriage return ends a line just together with a line feed; alone it stays in the text, and
// the tag after it is not read as one.
TEST(LrcParser, LoneCarriageReturnsDoNotEndLines) {
    EXPECT_EQ(parsed("[00:01.00]One\r[00:02.00]Two"), (Lines{{1s, "One\r[00:02.00]Two"}}));
}

}  // namespace
}  // namespace torvelina::library
