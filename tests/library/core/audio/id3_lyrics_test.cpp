/*
 * Checks that song lyrics are found in an ID3v2 tag and decoded to the right text. Each test
 * builds a tag from nested helpers (lyrics content, then frame, then tag) and passes it through
 * lyricsOf, which also keeps it as fuzz input. The cases cover how frame sizes are read, which
 * frame wins, how the text encoding and descriptor are handled, and damaged tags, which must give
 * nothing.
 */
#include "app/core/audio/id3_lyrics.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

namespace torvelina::audio {
namespace {

using namespace torvelina::testing;

// Each fixture also seeds the lyrics frame fuzz target.
std::optional<QString> lyricsOf(const QByteArray& tag) {
    testing_support::keepFuzzSeed("id3_lyrics", tag);
    return lyricsFromId3(tag);
}

// The caller supplies the descriptor's terminator because its width depends on the encoding: one
// zero byte for 0 and 3, two for 1 and 2.
QByteArray uslt(int encoding, const QByteArray& descriptionWithTerminator, const QByteArray& lyrics) {
    return QByteArray(1, char(encoding)) + "eng" + descriptionWithTerminator + lyrics;
}

// Copies the code units as they lie in memory, so the result is little-endian only on a
// little-endian host.
QByteArray utf16le(const QString& text) {
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}
QByteArray utf16be(const QString& text) {
    QByteArray out;
    for (QChar c : text) out.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return out;
}

// Long enough (over 127 bytes) that a syncsafe size and a plain one differ.
const QString kVerse = QString::fromUtf8("Первый куплет, ").repeated(10).trimmed();

TEST(Id3Lyrics, Version4Utf16WithByteOrderMarkAndEmptyDescriptor) {
    const QByteArray frame = id3Frame(4, "USLT", uslt(1, QByteArray(2, '\0'), "\xFF\xFE" + utf16le(kVerse)));
    EXPECT_EQ(lyricsOf(id3Tag(4, 0, frame)), kVerse);
}

TEST(Id3Lyrics, FrameSizesArePlainInVersion3AndSyncsafeInVersion4) {
    // The content is 4 + 5 + 269 = 278 bytes. Written plain that is 01 16, which read as syncsafe
    // gives 150 and cuts the verse. Written syncsafe it is 02 16, which read as plain gives 534
    // and runs past the tag.
    const QByteArray content = uslt(3, QByteArray("desc\0", 5), kVerse.toUtf8());
    EXPECT_EQ(lyricsOf(id3Tag(3, 0, id3Frame(3, "USLT", content))), kVerse);
    EXPECT_EQ(lyricsOf(id3Tag(4, 0, id3Frame(4, "USLT", content))), kVerse);
    // Read the other way, a size either cuts the lyrics short or overruns the tag.
    EXPECT_NE(lyricsOf(id3Tag(4, 0, id3Frame(3, "USLT", content))), kVerse);
    EXPECT_EQ(lyricsOf(id3Tag(3, 0, id3Frame(4, "USLT", content))), std::nullopt);
}

TEST(Id3Lyrics, OtherFramesAreSkippedAndTheFirstLyricsFrameWins) {
    const QByteArray body = id3Frame(3, "TIT2", QByteArray("\0Song", 5)) +
                            id3Frame(3, "USLT", uslt(0, QByteArray("\0", 1), "caf\xE9")) +
                            id3Frame(3, "USLT", uslt(0, QByteArray("\0", 1), "second"));
    EXPECT_EQ(lyricsOf(id3Tag(3, 0, body + QByteArray(20, '\0'))), QString::fromUtf8("café"));
}

TEST(Id3Lyrics, Version2UltFrames) {
    // Encoding 2 is big-endian without a mark. The zero pair inside the lyrics ends them, so
    // "rest" must not appear.
    const QByteArray body =
        id3Frame(2, "TT2", QByteArray("\0Song", 5)) +
        id3Frame(2, "ULT", uslt(2, QByteArray("\0\0", 2), utf16be("Hi") + QByteArray("\0\0rest", 6)));
    EXPECT_EQ(lyricsOf(id3Tag(2, 0, body)), QStringLiteral("Hi"));
}

struct DecodeCase {
    const char* name;
    QByteArray content;
    std::optional<QString> expected;
};

TEST(Id3Lyrics, FrameContents) {
    // In the descriptor case the zeros at offsets 1 and 2 straddle two characters, so the
    // descriptor ends at offset 4. A lone C3 starts a UTF-8 sequence that never finishes and
    // becomes U+FFFD.
    const DecodeCase cases[] = {
        {"utf16 without mark is big-endian", uslt(1, QByteArray(2, '\0'), utf16be("Big")),
         QStringLiteral("Big")},
        {"utf16 big-endian mark", uslt(1, QByteArray(2, '\0'), "\xFE\xFF" + utf16be("BE")),
         QStringLiteral("BE")},
        {"utf16 descriptor ends at an even zero pair",
         uslt(1, QByteArray("A\0\0B\0\0", 6), "\xFF\xFE" + utf16le("x")), QStringLiteral("x")},
        {"invalid encoding reads as UTF-8 after a two-byte terminator", uslt(7, QByteArray(2, '\0'), "ok"),
         QStringLiteral("ok")},
        {"malformed UTF-8 is replaced", uslt(3, QByteArray(1, '\0'), "a\xC3"), QStringLiteral("a\uFFFD")},
        {"no text after the descriptor", uslt(3, QByteArray(1, '\0'), ""), std::nullopt},
        {"no terminator", uslt(0, "desc", ""), std::nullopt},
        {"four bytes are too few", QByteArray("\0eng", 4), std::nullopt},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(lyricsOf(id3Tag(3, 0, id3Frame(3, "USLT", c.content))), c.expected) << c.name;
    }
}

TEST(Id3Lyrics, DamagedTagsGiveNothing) {
    const QByteArray whole = id3Tag(3, 0, id3Frame(3, "USLT", uslt(3, QByteArray(1, '\0'), "text")));
    EXPECT_EQ(lyricsOf(whole.chopped(1)), std::nullopt);  // cut short
    EXPECT_EQ(lyricsOf(id3Tag(3, 0, QByteArray(30, '\0'))), std::nullopt);
    // A frame of size 0 must end in no result, not in empty lyrics.
    EXPECT_EQ(lyricsOf(id3Tag(3, 0, id3Frame(3, "USLT", QByteArray()))), std::nullopt);  // size 0
    EXPECT_EQ(id3v2TagLength(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10)), std::nullopt);
    // Each size byte carries seven bits, so 01 01 is 128 + 1 = 129; the tag's own 10-byte header
    // is added on top.
    EXPECT_EQ(id3v2TagLength(QByteArray("ID3\x03\x00\x00\x00\x00\x01\x01", 10)), 129 + 10);
    EXPECT_EQ(id3v2TagLength("RIFF0000WAVE"), std::nullopt);
}

}  // namespace
}  // namespace torvelina::audio
