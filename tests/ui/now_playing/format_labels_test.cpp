// The labels of the now-playing format: codec ids and decoder names, rates, depths, bitrates,
// channels and DSD classes, and the lines joined from them, in English and in a language that
// writes a decimal comma.

#include "app/features/playback/domain/entities/codec_names.h"
#include "app/features/playback/domain/entities/now_playing_format.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "ui/now_playing/language_scope.h"

#include <gtest/gtest.h>

#include <optional>

namespace torvelina::playback {
namespace {

using Labels = testing::InLanguage;
using std::nullopt;

// Wraps the text in an optional so that it compares directly with labels that may be absent.
std::optional<QString> text(const char* s) { return QString::fromUtf8(s); }

// The fields are filled by position: codec id, sample rate, channels, bitrate, bit depth. The
// tests below pad with nullopt to reach a later field, so a change of that order would move their
// values into the wrong places.
TrackFormatInfo withCodec(const char* id) { return TrackFormatInfo{QString::fromUtf8(id)}; }
TrackFormatInfo withRate(std::int64_t rate) { return TrackFormatInfo{nullopt, rate}; }

TEST_F(Labels, CodecIdsAreLookedUpInLowerCaseElseTheirLastPartWithoutXIsUpperCased) {
    // An id outside the table falls back to the part after the slash, less a leading "x-", in
    // capitals: "audio/x-ms-wma" becomes "MS-WMA". An id without a slash is used whole, and
    // "audio/" leaves nothing to show, hence no label.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"AUDIO/FLAC", text("FLAC")},       {"audio/mp4a-latm", text("AAC")},  {"audio/raw", text("WAV")},
        {"audio/x-wmalossless", text("WMA Lossless")}, {"audio/x-dff", text("DFF")},
        {"audio/opus", text("Opus")},       {"audio/x-foo", text("FOO")},      {"audio/aac", text("AAC")},
        {"audio/x-ms-wma", text("MS-WMA")}, {"vorbis", text("VORBIS")},        {"audio/", nullopt},
        {"", nullopt},
    };
    for (const auto& [id, label] : cases) EXPECT_EQ(withCodec(id).codecLabel(), label) << id;
    EXPECT_EQ(TrackFormatInfo{}.codecLabel(), nullopt);
}

TEST_F(Labels, DecoderNamesTakeThePrefixRulesInOrderThenTheTableElseTheNameUpperCased) {
    // The special names must be caught before the general ones: "wmalossless" and "wmapro" keep
    // their own labels, while "wmav2" is plain WMA. Spaces are ignored when a name is looked up,
    // so " flac " is found, but the fallback capitalises the name as given and " speex " keeps its
    // spaces.
    const std::pair<const char*, const char*> names[] = {
        {"pcm_s16le", "WAV"},      {"mp3float", "MP3"},         {"aac_latm", "AAC"},
        {"dsd_lsbf_planar", "DSD"}, {"wmalossless", "WMA Lossless"}, {"wmapro", "WMA Pro"},
        {"wmav2", "WMA"},          {"eac3", "E-AC3"},           {"ac3", "AC3"},
        {"musepack7", "Musepack"}, {" flac ", "FLAC"},          {"speex", "SPEEX"},
        {" speex ", " SPEEX "},    {"", ""},
    };
    for (const auto& [decoder, label] : names)
        EXPECT_EQ(humaneCodecName(QString::fromLatin1(decoder)), QString::fromLatin1(label)) << decoder;
}

TEST_F(Labels, RatesAreKilohertzBelowAMillionAndMegahertzFromIt) {
    // The unit is chosen from the raw rate before rounding: 999999 is still below a million and
    // rounds to "1000.0 kHz", while 1000000 gives "1.0 MHz". Whole kilohertz drop the decimal, so
    // 48000 is "48 kHz". Zero and negative rates have no label.
    const std::pair<std::int64_t, std::optional<QString>> cases[] = {
        {0, nullopt},           {-44100, nullopt},        {44100, text("44.1 kHz")}, {48000, text("48 kHz")},
        {999999, text("1000.0 kHz")}, {1000000, text("1.0 MHz")}, {2822400, text("2.8 MHz")},
    };
    for (const auto& [rate, label] : cases) EXPECT_EQ(withRate(rate).sampleRateLabel(), label) << rate;
    EXPECT_EQ(TrackFormatInfo{}.sampleRateLabel(), nullopt);

    // From here on the labels are German. Only the decimal sign changes; the rounding and the
    // choice of unit stay as above.
    use(u"de");
    EXPECT_EQ(withRate(44100).sampleRateLabel(), text("44,1 kHz"));
    EXPECT_EQ(withRate(999999).sampleRateLabel(), text("1000,0 kHz"));
    EXPECT_EQ(withRate(1000000).sampleRateLabel(), text("1,0 MHz"));
    EXPECT_EQ(formatOstirRate(44100), QStringLiteral("44,1 kHz"));
}

TEST_F(Labels, ChannelsDepthAndBitrate) {
    // A count of 0 is still printed as "0 ch.", unlike a rate or bitrate of 0, which gives no
    // label.
    const std::pair<std::optional<std::int64_t>, std::optional<QString>> channels[] = {
        {nullopt, nullopt}, {0, text("0 ch.")}, {1, text("Mono")}, {2, text("Stereo")}, {6, text("6 ch.")}};
    for (const auto& [count, label] : channels)
        EXPECT_EQ((TrackFormatInfo{nullopt, nullopt, count}).channelsLabel(), label);
    EXPECT_EQ((TrackFormatInfo{nullopt, nullopt, nullopt, nullopt, 24}).bitDepthLabel(), text("24 bit"));
    EXPECT_EQ((TrackFormatInfo{nullopt, nullopt, nullopt, 128000}).bitrateLabel(), text("128 kbps"));
    EXPECT_EQ((TrackFormatInfo{nullopt, nullopt, nullopt, 0}).bitrateLabel(), nullopt);
    EXPECT_EQ(formatOstirRate(96000), QStringLiteral("96 kHz"));
}

TEST_F(Labels, DsdClassesCountMultiplesOf44100FirstThen48000) {
    // The class is the rate divided by a base rate: 2822400 / 44100 = 64, and 3072000 / 48000 = 64
    // as well. 2822401 is a multiple of neither base and gets no class.
    const std::pair<std::int64_t, std::optional<QString>> cases[] = {
        {2822400, text("DSD64")}, {5644800, text("DSD128")}, {11289600, text("DSD256")},
        {3072000, text("DSD64")}, {2822401, nullopt},        {0, nullopt},
    };
    for (const auto& [rate, label] : cases)
        EXPECT_EQ((TrackFormatInfo{QStringLiteral("audio/x-dsf"), rate}).dsdClassLabel(), label) << rate;
    EXPECT_TRUE(withCodec("AUDIO/X-DFF").isDsd());
    EXPECT_FALSE(withCodec("audio/flac").isDsd());
    // The rate alone is not enough: the same 2822400 under a FLAC id has no DSD class.
    EXPECT_EQ((TrackFormatInfo{QStringLiteral("audio/flac"), 2822400}).dsdClassLabel(), nullopt);
}

TEST_F(Labels, TheLinesJoinCodecRateDepthBeforeBitrateAndChannels) {
    NowPlayingFormat format;
    EXPECT_EQ(format.formatLine(), QString());
    // The 900000 bitrate is given but does not appear, because a known depth takes its place in
    // the line.
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/flac"), 44100, 2, 900000, 16};
    EXPECT_EQ(format.formatLine(), QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    // With no depth known, the bitrate fills that place instead.
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/mpeg"), 48000, 1, 320000, nullopt};
    EXPECT_EQ(format.formatLine(), QStringLiteral("MP3 • 48 kHz • 320 kbps • Mono"));
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/x-dsf"), 2822400, 2, nullopt, 1};
    EXPECT_EQ(format.formatLine(), QStringLiteral("DSF • 2.8 MHz • 1 bit • Stereo"));
    // The detail line leaves out the codec name and starts with the DSD class if there is one. One
    // hertz off, as in the next case, the class is missing and the line starts with the rate.
    EXPECT_EQ(format.detailLine(), QStringLiteral("DSD64 • 2.8 MHz • 1 bit • Stereo"));
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/x-dsf"), 2822401, 2, nullopt, 1};
    EXPECT_EQ(format.detailLine(), QStringLiteral("2.8 MHz • 1 bit • Stereo"));
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/flac"), 96000, 2, nullopt, 24};
    EXPECT_EQ(format.detailLine(), QStringLiteral("96 kHz • 24 bit • Stereo"));
}

TEST_F(Labels, WithoutFactsTheLinesAreEmptyButTheFileLabelStands) {
    NowPlayingFormat format;
    // A file label alone answers codecLabel(), but both lines stay empty until track facts are
    // set.
    format.fileCodecLabel = QStringLiteral("FLAC");
    EXPECT_EQ(format.codecLabel(), text("FLAC"));
    EXPECT_EQ(format.formatLine(), QString());
    EXPECT_EQ(format.detailLine(), QString());
    // The file's label wins over the facts' codec.
    format.trackInfo = TrackFormatInfo{QStringLiteral("audio/mpeg"), 44100};
    EXPECT_EQ(format.formatLine(), QStringLiteral("FLAC • 44.1 kHz"));
}

TEST_F(Labels, AStationShowsOnlyTheCodecTheEngineDecodes) {
    NowPlayingFormat station;
    // For a station the codec comes from liveCodec and not from the track facts. Until a decoder
    // name is known the line simply starts with the rate.
    station.isRadio = true;
    station.trackInfo = TrackFormatInfo{QStringLiteral("audio/mpeg"), 44100, nullopt, 128000};
    EXPECT_EQ(station.codecLabel(), nullopt) << "the catalogue's codec is never shown";
    EXPECT_EQ(station.formatLine(), QStringLiteral("44.1 kHz • 128 kbps"));
    // Here "  speex " comes out without its spaces, whereas humaneCodecName() alone would keep
    // them: the station's name is trimmed first.
    for (const auto& [decoder, label] : {std::pair{"pcm_s16le", "WAV"}, std::pair{"mp3float", "MP3"},
                                         std::pair{"eac3", "E-AC3"}, std::pair{"  speex ", "SPEEX"}}) {
        station.liveCodec = QString::fromLatin1(decoder);
        EXPECT_EQ(station.codecLabel(), text(label)) << decoder;
    }
    // The loop left the last decoder name in place, so it is set again before the whole line is
    // checked.
    station.liveCodec = QStringLiteral("mp3float");
    EXPECT_EQ(station.formatLine(), QStringLiteral("MP3 • 44.1 kHz • 128 kbps"));
    // A file's label and a live codec: the live codec only counts for a station.
    NowPlayingFormat file;
    file.fileCodecLabel = QStringLiteral("FLAC");
    file.liveCodec = QStringLiteral("mp3float");
    EXPECT_EQ(file.codecLabel(), text("FLAC"));
}

TEST_F(Labels, HonestRadioLabelsTrimAndPreferTheLiveCodec) {
    // The first argument is the declared codec and the second the live one. A live name wins when
    // it has any text; blank text counts as absent in both, so "  " with "" gives no label.
    EXPECT_EQ(buildHonestRadioCodecLabel(text(" FLAC "), nullopt), text("FLAC"));
    EXPECT_EQ(buildHonestRadioCodecLabel(text("FLAC"), text(" aac ")), text("AAC"));
    EXPECT_EQ(buildHonestRadioCodecLabel(text("  "), text("")), nullopt);
    EXPECT_EQ(buildHonestRadioCodecLabel(nullopt, nullopt), nullopt);
}

TEST_F(Labels, LosslessAndDsdLabelsAreKnownInAnyCase) {
    EXPECT_TRUE(isLosslessCodec(QStringLiteral("flac")));
    EXPECT_TRUE(isLosslessCodec(QStringLiteral("WavPack")));
    EXPECT_TRUE(isLosslessCodec(QStringLiteral("wma lossless")));
    EXPECT_FALSE(isLosslessCodec(QStringLiteral("Opus")));
    EXPECT_FALSE(isLosslessCodec(QString()));
    // The whole text must match a known label, so callers have to pass the bare codec label and
    // not a joined format line.
    EXPECT_FALSE(isLosslessCodec(QStringLiteral("FLAC • 44.1 kHz")));
    EXPECT_TRUE(isDsdCodec(QStringLiteral("dff")));
    EXPECT_TRUE(isDsdCodec(QStringLiteral("DSF")));
    // Only the file type labels DFF and DSF count. The plain "DSD" that humaneCodecName() gives
    // for "dsd_lsbf_planar" does not.
    EXPECT_FALSE(isDsdCodec(QStringLiteral("DSD")));
    EXPECT_FALSE(isDsdCodec(QString()));
}

}  // namespace
}  // namespace torvelina::playback
