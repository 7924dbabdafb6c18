/*
 * Follows a cue sheet from bytes to tracks: decodeBytes makes text, parseTime turns a position
 * into milliseconds, and parse or parseAll build the sheets. A track starts at its INDEX 01 and
 * ends where the next one of the same file starts; the last has no end. parse answers for a sheet
 * about a single audio file, while parseAll splits the text by file. A file that holds one track
 * from its very start gives no sheet in parseAll.
 */
#include "app/features/library/data/cue/cue_sheet_parser.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using std::chrono::milliseconds;

// The value is (minutes × 60 + seconds) × 1000 + frames × 1000 / 75. For 03:25:37 that is 205'000
// + 493.3, so 205'493; 74 frames are 986.7, so 987. Fields past their usual range are added up,
// not refused: 90:75:80 is 5475 s + 1066.7 ms = 5'476'067. Letters, signs and a wrong number of
// fields give no value.
TEST(CueTime, CountsSeventyFiveFramesASecondRoundedHalfUp) {
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"03:25:37", 205'493},      {"00:00:74", 987},          {"00:00:00", 0},
        {"00:01:00", 1000},         {"90:75:80", 5'476'067},    {"1:2", std::nullopt},
        {"00:00:0a", std::nullopt}, {"-1:00:00", std::nullopt}, {"00:00:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, ms] : cases) {
        const auto parsed = CueSheetParser::parseTime(text);
        if (ms) {
            ASSERT_TRUE(parsed.has_value()) << text;
            EXPECT_EQ(parsed->count(), *ms) << text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << text;
        }
    }
}

TEST(CueSheetParser, ReadsTitlesPerformersAndStarts) {
    // The sample mixes line ends: CR LF for most lines, a lone CR after TRACK 07 and a lone LF at
    // the end.
    const auto sheet =
        CueSheetParser::parse(QString::fromUtf8("\xEF\xBB\xBFREM GENRE Rock\r\n"
                                                "PERFORMER \"The Band\"\r\n"
                                                "TITLE \"Live\"\r\n"
                                                "FILE \"CDImage.wav\" WAVE\r\n"
                                                "  TRACK 01 AUDIO\r\n"
                                                "    TITLE \"Intro\"\r\n"
                                                "    INDEX 01 00:00:00\r\n"
                                                "  TRACK 02 AUDIO\r\n"
                                                "    PERFORMER \"Guest\"\r\n"
                                                "    INDEX 00 03:20:00\r\n"
                                                "    INDEX 01 03:25:37\r\n"
                                                "  TRACK 07 AUDIO\r"
                                                "    INDEX 01 05:00:74\n"));
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->file, "CDImage.wav");
    EXPECT_EQ(sheet->title, "Live");
    ASSERT_EQ(sheet->tracks.size(), 3);
    // Without a PERFORMER of its own a track takes that of the sheet. The end is INDEX 01 of track
    // 2 (03:25:37), not its INDEX 00 at 03:20:00, which would be 200'000 ms.
    EXPECT_EQ(sheet->tracks[0], (CueTrack{1, "Intro", "The Band", milliseconds(0), milliseconds(205'493)}));
    EXPECT_EQ(sheet->tracks[1], (CueTrack{2, "", "Guest", milliseconds(205'493), milliseconds(300'987)}));
    // The number is the one written in the sheet, 7, not the position 3. The start is 300'000 +
    // 987 ms.
    EXPECT_EQ(sheet->tracks[2], (CueTrack{7, "", "The Band", milliseconds(300'987), std::nullopt}));
    EXPECT_EQ(sheet->tracks[0].toString(), "CueTrack(1, \"Intro\", 0ms..205493ms)");
    EXPECT_EQ(sheet->tracks[2].toString(), "CueTrack(7, \"\", 300987ms)");
}

TEST(CueSheetParser, DropsTracksWithoutAReadableIndexOne) {
    const auto sheet = CueSheetParser::parse(
        "FILE a.flac WAVE\n"
        "TRACK 1 AUDIO\nINDEX 01 00:00:00\n"
        "TRACK 2 AUDIO\nINDEX 00 01:00:00\n"
        "TRACK 3 AUDIO\nINDEX 01 01:xx:00\n"
        "TRACK 4 AUDIO\nINDEX 01 02:00:00\n");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->file, "a.flac WAVE") << "an unquoted FILE keeps the rest of its line";
    ASSERT_EQ(sheet->tracks.size(), 2);
    // Tracks 2 and 3 are gone, so track 1 runs on to the start of track 4 at 02:00:00.
    EXPECT_EQ(sheet->tracks[0].end, milliseconds(120'000));
    EXPECT_EQ(sheet->tracks[1].number, 4);
}

TEST(CueSheetParser, ASheetOfSeveralFilesIsNoSingleSheet) {
    EXPECT_FALSE(
        CueSheetParser::parse("FILE \"a.flac\" WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                              "FILE \"b.flac\" WAVE\nTRACK 2 AUDIO\nINDEX 01 00:00:00\n"));
    // Both FILE lines name one file once the leading "./" is left out, so this is still a single
    // sheet.
    EXPECT_TRUE(
        CueSheetParser::parse("FILE \"./CDImage.flac\" WAVE\nTRACK 1 AUDIO\nINDEX 01 00:00:00\n"
                              "FILE \"CDImage.flac\" WAVE\nTRACK 2 AUDIO\nINDEX 01 01:00:00\n"));
    EXPECT_FALSE(CueSheetParser::parse("REM nothing\n"));
}

TEST(CueSheetParser, SplitsASheetOfSeveralFilesAtItsFileLines) {
    // Track 05 begins its gap in one.flac and has its INDEX 01 in two.flac. INDEX 01 decides, so
    // the track belongs to two.flac, although its TRACK and TITLE lines stand before that FILE
    // line.
    const QString text =
        "PERFORMER \"Band\"\nTITLE \"Album\"\n"
        "FILE \"one.flac\" WAVE\n"
        "TRACK 04 AUDIO\nTITLE \"Four\"\nINDEX 01 00:00:00\n"
        "TRACK 05 AUDIO\nTITLE \"Five\"\nINDEX 00 04:10:00\n"
        "FILE \"two.flac\" WAVE\n"
        "INDEX 01 00:00:00\n"
        "TRACK 06 AUDIO\nTITLE \"Six\"\nINDEX 01 03:00:00\n";
    testing_support::keepFuzzSeed("cue_sheet", text.toUtf8());
    const QList<CueSheet> sheets = CueSheetParser::parseAll(text);
    ASSERT_EQ(sheets.size(), 1) << "one.flac holds a single track from 00:00:00 and is no sheet";
    EXPECT_EQ(sheets[0].file, "two.flac");
    EXPECT_EQ(sheets[0].title, "Album");
    ASSERT_EQ(sheets[0].tracks.size(), 2);
    // The start counts from the beginning of two.flac, and the end is the 03:00:00 of track 06,
    // 180'000 ms. Band comes from the head of the text, which holds for both files.
    EXPECT_EQ(sheets[0].tracks[0], (CueTrack{5, "Five", "Band", milliseconds(0), milliseconds(180'000)}));
}

// This is the usual sheet of an album ripped to one file per song: the files are whole tracks
// already and need no cutting.
TEST(CueSheetParser, AFileOfOneTrackFromTheStartIsNoSheet) {
    const QString text =
        "FILE \"1.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
        "FILE \"2.flac\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
    EXPECT_TRUE(CueSheetParser::parseAll(text).isEmpty());
}

TEST(CueSheetParser, DecodesUtf8ElseCp1251) {
    // 0xC0 can never occur in UTF-8, so the bytes are read as cp1251. That table has no character
    // for 0x98, which is kept as U+0098 and not dropped.
    EXPECT_EQ(CueSheetParser::decodeBytes(QByteArray("\xC0\xE1\x98", 3)),
              QString::fromUtf8("Аб") + QChar(0x98));
    // These two bytes would be two letters in cp1251. As they are valid UTF-8 they become one,
    // which shows that UTF-8 is tried first.
    EXPECT_EQ(CueSheetParser::decodeBytes(QByteArray("\xD0\x90", 2)), QString::fromUtf8("А"));
    const auto sheet = CueSheetParser::parse(CueSheetParser::decodeBytes(QByteArray(
        "FILE \"\xC0\xEB\xFC\xE1\xEE\xEC.flac\" WAVE\nTRACK 1 AUDIO\nTITLE \"\xCF\xE5\xF1\xED\xFF\"\n"
        "INDEX 01 00:00:00\n")));
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->file, QString::fromUtf8("Альбом.flac"));
    EXPECT_EQ(sheet->tracks[0].title, QString::fromUtf8("Песня"));
}

}  // namespace
}  // namespace torvelina::library
