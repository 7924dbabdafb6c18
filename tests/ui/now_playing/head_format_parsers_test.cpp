// The file-head parsers: FLAC, RIFF WAV, Wave64 and AIFF heads built byte by byte and written by
// ffmpeg, the extension rules of both parsers, the bounded read of the bit depth and the DSF
// header.

#include "app/core/audio/bit_depth_from_header.h"
#include "app/core/audio/dsf_header.h"
#include "app/core/audio/format_from_head_bytes.h"
#include "support/fuzz_seed.h"
#include "support/run_task.h"
#include "ui/now_playing/head_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace torvelina::audio {
namespace {

using namespace torvelina::testing;
using std::nullopt;
using testing_support::keepFuzzSeed;
using testing_support::runTask;

// The head as a fuzz seed: its first byte picks the extension the target reads it by.
const char* const kSeedExtensions[] = {".flac", ".wav", ".w64", ".aiff", ".aif", ".aifc", ".dsf"};
// The index must be a position in the list above, for example 1 for ".wav". Only the saved seed
// gets the extra first byte; the head is returned unchanged, so the call can be wrapped around the
// bytes a test parses.
QByteArray seeded(int extension, const QByteArray& head) {
    const QByteArray seed = char(extension) + head;
    keepFuzzSeed("head_format", seed);
    keepFuzzSeed("head_bit_depth", seed);
    return head;
}

// The name is never opened as a file here: it only selects the parser by its extension.
HeadFormat read(const char* name, const QByteArray& head) {
    return formatFromHeadBytes(QString::fromUtf8(name), head);
}

TEST(HeadFormat, ExtensionsCountFromTheLastDotAndAtMostSixCharacters) {
    EXPECT_EQ(headExtension(u"a.FLAC"), QStringLiteral(".flac"));
    EXPECT_EQ(headExtension(u"x.tar.flac"), QStringLiteral(".flac"));
    // The limit of six includes the dot: ".abcde" is exactly six characters long, ".abcdef" is
    // seven and counts as no extension.
    EXPECT_EQ(headExtension(u"a.abcde"), QStringLiteral(".abcde"));
    EXPECT_EQ(headExtension(u"a.abcdef"), nullopt);
    EXPECT_EQ(headExtension(u"flac"), nullopt);
    for (const char* name : {"a.flac", "A.WAV", "b.w64", "c.aiff", "d.aif", "e.AIFC"})
        EXPECT_TRUE(znaemPasport(QString::fromUtf8(name))) << name;
    // "a.flac2" passes the length limit but is not a known extension, and ".dsf" is left to its
    // own header reader.
    for (const char* name : {"a.mp3", "b.dsf", "flac", "a.flac2", ""}) EXPECT_FALSE(znaemPasport(QString::fromUtf8(name))) << name;
    EXPECT_EQ(read("song.mp3", flacHead(44100, 2, 16)), kEmptyHeadFormat) << "chosen by name, never sniffed";
}

TEST(HeadFormat, FlacStreamInfo) {
    const QByteArray head = seeded(0, flacHead(44100, 2, 16));
    EXPECT_EQ(read("a.flac", head), (HeadFormat{44100, 2, 16}));
    EXPECT_EQ(read("A.FLAC", head), (HeadFormat{44100, 2, 16}));
    EXPECT_EQ(read("x.tar.flac", head), (HeadFormat{44100, 2, 16}));
    EXPECT_EQ(read("a.flac", seeded(0, flacHead(96000, 8, 24, 26))), (HeadFormat{96000, 8, 24}));
    // One byte less than the 26 accepted above. The packed rate, channels and bits end at byte 22,
    // yet the parser reads nothing from a head this short.
    EXPECT_EQ(read("a.flac", flacHead(96000, 2, 24, 25)), kEmptyHeadFormat);
    // Each field is judged separately: a rate of 0 is dropped while channels and bits stay.
    EXPECT_EQ(read("a.flac", seeded(0, flacHead(0, 2, 16))), (HeadFormat{nullopt, 2, 16}));
    EXPECT_EQ(read("a.flac", flacHead(48000, 1, 3)), (HeadFormat{48000, 1, nullopt})) << "3 bits is below 4";
    QByteArray wrong = flacHead(44100, 2, 16);
    // The "fLaC" marker is case sensitive, unlike the file extension.
    wrong[0] = 'F';
    EXPECT_EQ(read("a.flac", wrong), kEmptyHeadFormat);
}

TEST(HeadFormat, RiffFmtChunk) {
    EXPECT_EQ(read("a.wav", seeded(1, wavHead(48000, 2, 24))), (HeadFormat{48000, 2, 24}));
    // Channel counts of 0 and 9 lose only the channel field; the rate and depth of the same chunk
    // are still reported.
    EXPECT_EQ(read("a.wav", seeded(1, wavHead(48000, 0, 16))), (HeadFormat{48000, nullopt, 16}));
    EXPECT_EQ(read("a.wav", wavHead(48000, 9, 16)), (HeadFormat{48000, nullopt, 16}));
    EXPECT_EQ(read("a.wav", wavHead(0, 2, 16)), (HeadFormat{nullopt, 2, 16}));
    EXPECT_EQ(read("a.wav", wavHead(44100, 2, 0)), (HeadFormat{44100, 2, nullopt}));
    EXPECT_EQ(read("a.wav", QByteArray(64, 'x')), kEmptyHeadFormat);
}

TEST(HeadFormat, AFmtMarkerMustLeaveTwentyFiveBytesToTheEnd) {
    // Places the marker the given distance from the end and a channel count of 2 ten bytes after
    // it. For 25 that is offset 75 with the channels at 85. The rest is zeros, without "RIFF" or
    // "WAVE", so the marker alone must be enough to find the fields.
    auto head = [](qsizetype fromEnd) {
        QByteArray b(100, '\0');
        b.replace(b.size() - fromEnd, 4, "fmt ");
        putLe(b, b.size() - fromEnd + 10, 2, 2);
        return b;
    };
    EXPECT_EQ(read("a.wav", head(25)).channels, 2);
    EXPECT_EQ(read("a.wav", head(24)), kEmptyHeadFormat);
    EXPECT_EQ(riffBits(head(24)), nullopt);
}

TEST(HeadFormat, Wave64IsReadAtItsOwnDistances) {
    const QByteArray head = seeded(2, wave64Head(48000, 2, 24));
    // In Wave64 the chunk name takes 16 bytes and its size 8, so the fields start 24 bytes after
    // the chunk does, against 8 in RIFF. The channel count therefore sits at distance 26 instead
    // of 10.
    EXPECT_EQ(read("a.w64", head), (HeadFormat{48000, 2, 24}));
    EXPECT_EQ(wave64Bits(head), 24);
    // A RIFF head under a Wave64 name has no Wave64 fmt chunk to read.
    EXPECT_EQ(read("a.w64", wavHead(48000, 2, 24)), kEmptyHeadFormat);
}

TEST(HeadFormat, AiffCommChunkWithItsExtendedRate) {
    EXPECT_EQ(read("a.aiff", seeded(3, aiffHead(44100, 2, 16))), (HeadFormat{44100, 2, 16}));
    EXPECT_EQ(read("a.aif", aiffHead(96000, 1, 24)), (HeadFormat{96000, 1, 24}));
    EXPECT_EQ(read("a.AIFC", aiffHead(1000000, 2, 16)), (HeadFormat{1000000, 2, 16}));
    // A rate of 1000000 is accepted above, but 2000000 is over the limit and only the rate is
    // dropped.
    EXPECT_EQ(read("a.aiff", seeded(3, aiffHead(2000000, 2, 16))), (HeadFormat{nullopt, 2, 16}));
    QByteArray low = aiffHead(44100, 2, 16);
    // The exponent is biased by 16383, so 16382 makes the number smaller than 1, which is no
    // usable rate.
    putBe(low, 28, 16382, 2);
    EXPECT_EQ(read("a.aiff", low), (HeadFormat{nullopt, 2, 16}));
    QByteArray exact = aiffHead(44100, 2, 16);
    // Checks the builder itself: the top bit of 44100 is bit 15, so the exponent is 16383 + 15 =
    // 0x400E, and the mantissa is 0xAC44 moved up to the highest bits.
    EXPECT_EQ(QByteArray(exact.constData() + 28, 10).toHex(), QByteArray("400eac44000000000000"));
    // Without room for the whole COMM chunk the format is empty, while its depth can still be read.
    const QByteArray shortHead = aiffHead(44100, 2, 16, 0);
    EXPECT_EQ(read("a.aiff", shortHead), kEmptyHeadFormat);
    // This head is 38 bytes long and ends with the rate. The depth lies at bytes 26 and 27, well
    // inside it.
    EXPECT_EQ(aiffBits(shortHead), 16);
}

TEST(BitDepthFromHeader, ExtensionsHaveNoLengthLimitAndDsfIsOneBit) {
    EXPECT_EQ(bitDepthFromHeadBytes(QStringLiteral("/m/a.FLAC"), flacHead(44100, 2, 24)), 24);
    EXPECT_EQ(bitDepthFromHeadBytes(QStringLiteral("/m/a.wav"), wavHead(44100, 2, 16)), 16);
    EXPECT_EQ(bitDepthFromHeadBytes(QStringLiteral("/m/a.aifc"), aiffHead(44100, 2, 24)), 24);
    // For DSF the extension decides alone and the bytes are not looked at.
    EXPECT_EQ(bitDepthFromHeadBytes(QStringLiteral("/m/a.dsf"), QByteArray("anything")), 1);
    EXPECT_EQ(bitDepthFromHeadBytes(QStringLiteral("/m/a.abcdef"), flacHead(44100, 2, 24)), nullopt);
    EXPECT_EQ(bitDepthFromHeadBytes(QStringLiteral("/m/noext"), flacHead(44100, 2, 24)), nullopt);
    // The extension is returned at any length, while bitDepthReadable() answers separately whether
    // it can be parsed.
    EXPECT_EQ(bitDepthExtension(QStringLiteral("/m/a.abcdefgh")), QStringLiteral(".abcdefgh"));
    EXPECT_FALSE(bitDepthReadable(QStringLiteral("/m/a.abcdefgh")));
    // The field stores bits - 1 in five bits, so 32, stored as 31, is the largest depth it can
    // hold.
    EXPECT_EQ(flacBits(flacHead(44100, 2, 32)), 32);
}

// The late.wav case has its "fmt " marker at 5000 + 12 = 5012, beyond the 4096 bytes that are
// read, so even a well-formed chunk there gives no depth.
TEST(BitDepthFromHeader, ReadsOnceFromTheFileAndMissingFilesGiveNone) {
    QTemporaryDir dir;
    // The file object closes when the lambda returns, so the bytes are written out before a parser
    // opens the returned path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_EQ(runTask(bitDepthFromHeader(write(QStringLiteral("a.flac"), flacHead(96000, 2, 24)))), 24);
    EXPECT_EQ(runTask(bitDepthFromHeader(write(QStringLiteral("b.DSF"), QByteArray("x")))), 1);
    // A DSF name answers 1 without valid contents, as with "x" above, but the file has to exist.
    EXPECT_EQ(runTask(bitDepthFromHeader(dir.filePath(QStringLiteral("missing.dsf")))), nullopt);
    EXPECT_EQ(runTask(bitDepthFromHeader(dir.filePath(QStringLiteral("missing.flac")))), nullopt);
    // A depth field far into the file is past the 4 KiB that are read.
    EXPECT_EQ(runTask(bitDepthFromHeader(write(QStringLiteral("late.wav"), QByteArray(5000, '\0') + wavHead(48000, 2, 24)))),
              nullopt);
}

TEST(DsfHeader, RateChannelsAndTheirLimits) {
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(2822400, 2)), (DsfHeader{2822400, 2}));
    keepFuzzSeed("dsf_header", dsfHead(2822400, 2));
    // A channel count outside the limits is dropped and the rate kept, but a rate outside its
    // limits, as below, discards the whole header.
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(5644800, 0)), (DsfHeader{5644800, nullopt}));
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(5644800, 9)), (DsfHeader{5644800, nullopt}));
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(999999, 2)), nullopt);
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(50000001, 2)), nullopt);
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(2822400, 2).left(63)), nullopt);
    // 64 bytes are enough although the builder makes 80; one byte less gives nothing.
    EXPECT_EQ(dsfHeaderFromBytes(dsfHead(2822400, 2).left(64)), (DsfHeader{2822400, 2}));
    QByteArray wrong = dsfHead(2822400, 2);
    // The chunk at offset 28 must be "fmt "; with any other name there, the values behind it are
    // not used.
    wrong.replace(28, 4, "data");
    EXPECT_EQ(dsfHeaderFromBytes(wrong), nullopt);
}

// Files as ffmpeg writes them: the parsers read the heads of real encoders, not only our own.
class HeadFormatOfRealFiles : public ::testing::Test {
protected:
    // The sample rate comes from the rate member, so a test sets it before calling. The options go
    // in unquoted because they are several arguments, while the path is quoted. The output is
    // silenced, so a missing or failing ffmpeg shows up through the exit code and the printed
    // command.
    QString make(const QString& name, const char* options) {
        const QString path = dir.filePath(name);
        const std::string command = std::string("ffmpeg -v error -y -f lavfi -i 'sine=f=440:d=0.2:r=") +
                                    std::to_string(rate) + "' -ac 2 " + options + " '" + path.toStdString() +
                                    "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    // The extension number only marks the saved seed; the parser itself goes by the path.
    HeadFormat headOf(const QString& path, int extension) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = seeded(extension, file.read(8192));
        return formatFromHeadBytes(path, head);
    }

    QTemporaryDir dir;
    int rate = 44100;
};

TEST_F(HeadFormatOfRealFiles, FlacWavWave64AndAiff) {
    struct Case {
        const char* name;
        int rate;
        const char* options;
        int extension;  // the seed's extension pick
        HeadFormat expected;
    };
    // Each case pairs encoder options with the format they should produce. Two channels are
    // expected throughout because make() passes "-ac 2". The FLAC case uses 32-bit samples but
    // asks for 24 raw bits, and 24 is the depth that must be read back.
    for (const Case& c : {Case{"a.flac", 96000, "-c:a flac -sample_fmt s32 -bits_per_raw_sample 24", 0, {96000, 2, 24}},
                          Case{"b.wav", 44100, "-c:a pcm_s16le", 1, {44100, 2, 16}},
                          Case{"c.w64", 48000, "-c:a pcm_s24le -f w64", 2, {48000, 2, 24}},
                          Case{"d.aiff", 44100, "-c:a pcm_s16be -f aiff", 3, {44100, 2, 16}}}) {
        rate = c.rate;
        const QString path = make(QString::fromUtf8(c.name), c.options);
        EXPECT_EQ(headOf(path, c.extension), c.expected) << c.name;
        // The depth is read a second time through the function that opens the file itself, so both
        // ways must agree on the same file.
        EXPECT_EQ(runTask(bitDepthFromHeader(path)), c.expected.bitDepth) << c.name;
    }
}

}  // namespace
}  // namespace torvelina::audio
