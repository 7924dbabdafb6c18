/*
 * Checks how M3U and PLS playlists are turned into lists of path, title and length. A table feeds
 * raw bytes and a file name to parsePlaylistBytes, so encoding, format detection and line parsing
 * are tested together. Separate tests cover text that is already decoded and the name shown for an
 * entry. The expected lists also fix the order of entries, which for PLS follows the numbers and
 * not the lines.
 */
#include "app/core/playlist/playlist_file.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

#include <ostream>

namespace torvelina::playlist {

// Stands outside the unnamed namespace so that GoogleTest finds it through the namespace of
// PlaylistEntry and prints readable entries when a comparison fails.
void PrintTo(const PlaylistEntry& e, std::ostream* out) {
    *out << "{" << e.path.toStdString() << ", \"" << e.title.toStdString() << "\", "
         << (e.seconds ? std::to_string(*e.seconds) : std::string("null")) << "}";
}

namespace {

using Entries = std::vector<PlaylistEntry>;
constexpr std::nullopt_t none = std::nullopt;

struct ParseCase {
    const char* name;
    QByteArray bytes;
    // Only one of the hints for the format: a name ending in .pls, a [playlist] line or a numbered
    // File line each make the content PLS.
    QString fileName;
    Entries expected;
};

// "Привет" and "Песня" in Windows-1251.
const QByteArray kPrivet("\xCF\xF0\xE8\xE2\xE5\xF2");
// Neither word is valid UTF-8, since CF must be followed by a byte from 80 to BF. That is what
// makes the parser fall back to Windows-1251.
const QByteArray kPesnya("\xCF\xE5\xF1\xED\xFF");

// M3U info lines add up until a path uses them: a length of 120 and a later title both go to /a,
// and /b starts afresh. A bad or negative length is dropped while the title stays. In PLS a
// repeated key overrides the earlier one, a title without a file is ignored, and a length of 0
// counts as none.
const ParseCase kCases[] = {
    {"ExtendedM3uWithByteOrderMark",
     "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:215,Artist - Title\r\n/m/a.mp3\r\n",
     "list.m3u",
     {{"/m/a.mp3", "Artist - Title", 215}}},
    {"CommasInsideTheTitleStay", "#EXTINF:7, A, B ,C \n/m/a.mp3", "l.m3u", {{"/m/a.mp3", "A, B ,C", 7}}},
    {"NegativeLengthIsNoLength", "#EXTINF:-1,Radio\nhttp://h/s", "l.m3u", {{"http://h/s", "Radio", none}}},
    {"HexadecimalLength", "#EXTINF:0x10,T\n/a", "l.m3u", {{"/a", "T", 16}}},
    {"UnreadableLengthIsNoLength", "#EXTINF:12s,T\n/a", "l.m3u", {{"/a", "T", none}}},
    {"LowerCaseTag", "#extinf:3,t\n/a", "l.m3u", {{"/a", "t", 3}}},
    {"InfoWithoutCommaSetsLengthOrTitle",
     "#EXTINF:120\n#EXTINF: Only a title \n/a\n#EXTINF:-5\n/b",
     "l.m3u",
     {{"/a", "Only a title", 120}, {"/b", "", none}}},
    {"PendingInfoIsUsedOnce", "#EXTINF:9,First\n/a\n/b", "l.m3u", {{"/a", "First", 9}, {"/b", "", none}}},
    {"PlainM3uOfPaths",
     "C:\\Music\\Song.flac\n\n  ../rel/b.mp3  \n#comment\n",
     "l.m3u",
     {{"C:\\Music\\Song.flac", "", none}, {"../rel/b.mp3", "", none}}},
    {"LoneCarriageReturnsEndLines",
     "/a\r/b\r\r/c",
     "l.m3u",
     {{"/a", "", none}, {"/b", "", none}, {"/c", "", none}}},
    {"Windows1251Titles",
     "#EXTINF:10," + kPrivet + "\n/m/" + kPesnya + ".mp3\n",
     "l.m3u",
     {{QString::fromUtf8("/m/Песня.mp3"), QString::fromUtf8("Привет"), 10}}},
    {"Windows1251TildeAndPlainSpace",
     "#EXTINF:1,a\x98"
     "b\xA0"
     "c\n/a",
     "l.m3u",
     {{"/a", QString::fromUtf8("a\u02DCb c"), 1}}},
    {"PlsByNumber",
     "[playlist]\nFile2=/two.mp3\nTitle2=Two\nLength2=-1\nFile1=/one.mp3\nTitle1=One\nLength1=61\n"
     "NumberOfEntries=2\nVersion=2\n",
     "x.pls",
     {{"/one.mp3", "One", 61}, {"/two.mp3", "Two", none}}},
    {"PlsKeysInAnyCaseAndSpacing",
     "[playlist]\n  FILE1 = /a \nTITLE1=\nlength1=0\nFile3=/c\nfile3=/c2\nTitle4=no path\n=x\n",
     "x.pls",
     {{"/a", "", none}, {"/c2", "", none}}},
    {"PlsNumberBeyondSixtyFourBitsDropsOnlyItsLine",
     "[playlist]\nFile123456789012345678901234567890=/huge\nFile1=/a\n",
     "x.pls",
     {{"/a", "", none}}},
    {"PlsNumbersWithLeadingZerosMeetTheirEntry",
     "[playlist]\nFile01=/a\nTitle1=A\n",
     "x.pls",
     {{"/a", "A", none}}},
    {"NameEndingInPlsMakesPls", "File1=/a\nLength1=5\n", "/m/LIST.PLS", {{"/a", "", 5}}},
    {"FileLineMakesPls", "  File7 =/a\n", "noext", {{"/a", "", none}}},
    {"BracketedPlaylistInsideAnM3uMakesPls",
     "#EXTM3U\n/a\n# [playlist]\nFile1=/b\n",
     "l.m3u",
     {{"/b", "", none}}},
    {"OnlyAsciiDigitsNumberPlsLines",
     "File\xD9\xA1=/a\n",
     "noext",
     {{QString::fromUtf8("File\u0661=/a"), "", none}}},
    {"EmptyFile", "", "l.m3u", {}},
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class PlaylistParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PlaylistParseTest, GivesTheEntriesOfTheFile) {
    const ParseCase& c = GetParam();
    testing_support::keepFuzzSeed("playlist_file", c.bytes);
    EXPECT_EQ(parsePlaylistBytes(c.bytes, c.fileName), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, PlaylistParseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaylistParse, TextWithByteOrderMarkInTheMiddleLosesOnlyTheFirstMark) {
    // The first mark is removed even though it is not at the start of the text; the second stays
    // part of its path.
    const QString text = QStringLiteral("/a\uFEFFb\n/c\uFEFFd");
    EXPECT_EQ(parsePlaylist(text, "l.m3u"),
              (Entries{{"/ab", "", none}, {QStringLiteral("/c\uFEFFd"), "", none}}));
}

TEST(PlaylistParse, ValidUtf8IsNeverReadAsCp1251) {
    // D0 9F is one letter in UTF-8 but would be two in Windows-1251, so a wrong guess shows up in
    // the title.
    EXPECT_EQ(parsePlaylistBytes(QByteArray("#EXTINF:1,\xD0\x9F\n/a"), "l.m3u"),
              (Entries{{"/a", QString::fromUtf8("П"), 1}}));
}

struct DisplayCase {
    PlaylistEntry entry;
    QString expected;
};

TEST(PlaylistEntryDisplayName, TitleElseFileNameElsePath) {
    // A blank title counts as missing. The query is cut before the last slash is sought, otherwise
    // "stream.mp3?a=1/2" would show as "2". An address ending in a slash has no file name, so it
    // is shown whole.
    const DisplayCase cases[] = {
        {{"/m/a.mp3", "  Named  ", none}, "Named"},
        {{"C:\\Music\\Song.flac", "", none}, "Song.flac"},
        {{"/m/dir/b.ogg", " ", none}, "b.ogg"},
        {{"http://host/path/stream.mp3?a=1/2", "", none}, "stream.mp3"},
        {{"http://host/radio/", "", none}, "http://host/radio/"},
        {{"http://host/live?x=y", "", none}, "live"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.entry.displayName(), c.expected) << c.entry.path.toStdString();
}

}  // namespace
}  // namespace torvelina::playlist
