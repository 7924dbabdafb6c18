// What is known of the playing file's format: the labels, the joined line, the names of
// decoders, and the facts read from real files.

#include "app/features/playback/data/datasources/track_format_probe.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace torvelina::playback {
namespace {

// The line is put together from the parts that are known, in a fixed order, and with nothing known
// it is empty. The values of TrackFormatInfo stand in the order type, sample rate, channels,
// bitrate, bit depth.
TEST(NowPlayingFormatTest, TheFormatLineJoinsCodecRateDepthOrBitrateAndChannels) {
    NowPlayingFormat format;
    EXPECT_EQ(format.formatLine(), QString());
    // Depth and bitrate are both known here, and the depth wins. The MP3 below has no depth, so
    // its 320000 bit/s show up as 320 kbps.
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/flac"), 44100, 2, 900000, 16};
    EXPECT_EQ(format.formatLine(), QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/mpeg"), 48000, 1, 320000, std::nullopt};
    EXPECT_EQ(format.formatLine(), QStringLiteral("MP3 • 48 kHz • 320 kbps • Mono"));
    // Rates in the millions go to MHz with one decimal, so 2822400 Hz reads 2.8 MHz. Six channels
    // have no word such as Stereo and are given as a number.
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/x-dsf"), 2822400, 6, std::nullopt, 1};
    EXPECT_EQ(format.formatLine(), QStringLiteral("DSF • 2.8 MHz • 1 bit • 6 ch."));
    // A bitrate of 0 counts as unknown, and missing parts leave no stray separators. The type
    // loses "audio/x-" and the rest is put in capitals.
    format.trackInfo =
        TrackFormatInfo{QStringLiteral("audio/x-ms-wma"), std::nullopt, std::nullopt, 0, std::nullopt};
    EXPECT_EQ(format.formatLine(), QStringLiteral("MS-WMA"));
}

TEST(NowPlayingFormatTest, DecoderNamesReadAsCodecs) {
    // Several names begin alike, so "wmalossless" and "wmapro" must be told apart before the
    // general "wma" is tried. Blanks around a name are ignored, and "speex" simply comes back in
    // capitals.
    const std::pair<const char*, const char*> names[] = {{"mp3float", "MP3"},
                                                         {"pcm_s24le", "WAV"},
                                                         {"aac_latm", "AAC"},
                                                         {"dsd_lsbf_planar", "DSD"},
                                                         {"wmalossless", "WMA Lossless"},
                                                         {"wmapro", "WMA Pro"},
                                                         {"wmav2", "WMA"},
                                                         {" flac ", "FLAC"},
                                                         {"eac3", "E-AC3"},
                                                         {"speex", "SPEEX"},
                                                         {"", ""}};
    for (const auto& [decoder, label] : names)
        EXPECT_EQ(humaneCodecName(QString::fromLatin1(decoder)), QString::fromLatin1(label)) << decoder;
}

TEST(NowPlayingFormatTest, LosslessAndDsdLabelsAreKnownInAnyCase) {
    EXPECT_TRUE(isLosslessCodec(QStringLiteral("flac")));
    EXPECT_TRUE(isLosslessCodec(QStringLiteral("WMA Lossless")));
    EXPECT_FALSE(isLosslessCodec(QStringLiteral("MP3")));
    // The whole label is compared, not a part of it, so a joined format line does not count as a
    // codec.
    EXPECT_FALSE(isLosslessCodec(QStringLiteral("FLAC • 44.1 kHz")));
    EXPECT_TRUE(isDsdCodec(QStringLiteral("dff")));
    // The check knows the file label "dff" but not "DSD", the name that humaneCodecName gives for
    // a DSD decoder.
    EXPECT_FALSE(isDsdCodec(QStringLiteral("DSD")));
}

TEST(TrackFormatProbeTest, ARealFileGivesItsCodecRateDepthAndChannels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flac = dir.filePath(QStringLiteral("tone.flac"));
    const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
    // The test needs an ffmpeg on the path that can encode FLAC and MP3. The FLAC samples travel
    // in 32-bit form but carry 24 bits, and the probe has to report 24. The quotes keep a path
    // with blanks in one piece.
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i 'sine=f=440:r=96000:d=0.3' -ac 2 -c:a flac "
        "-sample_fmt s32 -bits_per_raw_sample 24 '" +
        flac.toStdString() +
        "' && ffmpeg -v error -y -f lavfi -i 'sine=f=440:r=44100:d=0.3' "
        "-ac 1 -c:a libmp3lame -b:a 128k '" +
        mp3.toStdString() + "'";
    // Without the files there is nothing to probe, so a failed command ends the test instead of
    // skipping it.
    ASSERT_EQ(std::system((make + " >/dev/null 2>&1").c_str()), 0);

    const auto flacInfo = probeTrackFormat(flac);
    ASSERT_TRUE(flacInfo);
    EXPECT_EQ(flacInfo->codecLabel(), QStringLiteral("FLAC"));
    EXPECT_EQ(flacInfo->sampleRateHz, 96000);
    EXPECT_EQ(flacInfo->bitDepth, 24);
    EXPECT_EQ(flacInfo->channels, 2);
    // The extra parentheses are needed: the preprocessor does not see braces as a group and would
    // take the comma inside them for the end of a macro argument.
    EXPECT_EQ((NowPlayingFormat{flacInfo, false}.formatLine()),
              QStringLiteral("FLAC • 96 kHz • 24 bit • Stereo"));

    const auto mp3Info = probeTrackFormat(mp3);
    ASSERT_TRUE(mp3Info);
    EXPECT_EQ(mp3Info->codecLabel(), QStringLiteral("MP3"));
    EXPECT_EQ(mp3Info->bitDepth, std::nullopt) << "a lossy file is described by its bitrate";
    EXPECT_EQ(mp3Info->bitrateLabel(), QStringLiteral("128 kbps"));

    // A path without a file gives an empty result, not an error the caller has to catch.
    EXPECT_EQ(probeTrackFormat(dir.filePath(QStringLiteral("missing.flac"))), std::nullopt);
}

}  // namespace
}  // namespace torvelina::playback
