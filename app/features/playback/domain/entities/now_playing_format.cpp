/*
 * Turns raw format facts into short labels and joins them into the now-playing lines. A label
 * method returns nothing when its fact is unknown, and joinedWith passes the labels through
 * appendPart, which drops the missing ones. formatLine and detailLine differ only in the leading
 * label: the codec, which for a station comes from the live decoder, or the DSD class. Unit and
 * channel words are asked of L10n::current() at each call, so they follow the language.
 */
#include "app/features/playback/domain/entities/now_playing_format.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/features/playback/domain/entities/codec_names.h"

#include <QHash>

namespace torvelina::playback {

namespace {

// Keys must be lower case, since codecLabel lowers the id before looking here.
const QHash<QString, QString>& codecIdLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("audio/flac"), QStringLiteral("FLAC")},
        {QStringLiteral("audio/mpeg"), QStringLiteral("MP3")},
        {QStringLiteral("audio/mp4a-latm"), QStringLiteral("AAC")},
        {QStringLiteral("audio/vorbis"), QStringLiteral("OGG")},
        {QStringLiteral("audio/opus"), QStringLiteral("Opus")},
        {QStringLiteral("audio/raw"), QStringLiteral("WAV")},
        {QStringLiteral("audio/x-wav"), QStringLiteral("WAV")},
        {QStringLiteral("audio/alac"), QStringLiteral("ALAC")},
        {QStringLiteral("audio/ape"), QStringLiteral("APE")},
        {QStringLiteral("audio/amr-wb"), QStringLiteral("AMR")},
        {QStringLiteral("audio/x-dsf"), QStringLiteral("DSF")},
        {QStringLiteral("audio/x-ape"), QStringLiteral("APE")},
        {QStringLiteral("audio/x-wavpack"), QStringLiteral("WavPack")},
        {QStringLiteral("audio/x-tta"), QStringLiteral("TTA")},
        {QStringLiteral("audio/x-musepack"), QStringLiteral("Musepack")},
        {QStringLiteral("audio/x-tak"), QStringLiteral("TAK")},
        {QStringLiteral("audio/x-wma"), QStringLiteral("WMA")},
        {QStringLiteral("audio/x-wmapro"), QStringLiteral("WMA Pro")},
        {QStringLiteral("audio/x-wmalossless"), QStringLiteral("WMA Lossless")},
        {QStringLiteral("audio/x-aiff"), QStringLiteral("AIFF")},
        {QStringLiteral("audio/x-alac"), QStringLiteral("ALAC")},
        {QStringLiteral("audio/x-dff"), QStringLiteral("DFF")},
    };
    return labels;
}

// The separator goes in only when the line already has text, so a missing lead leaves no bullet at
// the start and a missing middle part no double one.
void appendPart(QString& line, const std::optional<QString>& part) {
    if (!part || part->isEmpty()) return;
    if (!line.isEmpty()) line += QStringLiteral(" • ");
    line += *part;
}

// The line after its leading label: rate, bit depth (else bitrate), channels.
QString joinedWith(const std::optional<QString>& lead, const TrackFormatInfo& info) {
    QString line;
    appendPart(line, lead);
    appendPart(line, info.sampleRateLabel());
    const std::optional<QString> depth = info.bitDepthLabel();
    appendPart(line, depth ? depth : info.bitrateLabel());
    appendPart(line, info.channelsLabel());
    return line;
}

}  // namespace

std::optional<QString> TrackFormatInfo::codecLabel() const {
    if (!codecId || codecId->isEmpty()) return std::nullopt;
    const QString id = codecId->toLower();
    if (const auto hit = codecIdLabels().constFind(id); hit != codecIdLabels().constEnd()) return *hit;
    // An id not in the table is labelled by what follows its last slash: "audio/x-foo" gives
    // "FOO". Without a slash lastIndexOf returns -1, so mid starts at 0 and keeps the whole id. A
    // bare "audio/" leaves nothing and gets no label.
    QString tail = id.mid(id.lastIndexOf(QLatin1Char('/')) + 1);
    tail.remove(QStringLiteral("x-"));
    if (tail.isEmpty()) return std::nullopt;
    return tail.toUpper();
}

std::optional<QString> TrackFormatInfo::sampleRateLabel() const {
    if (!sampleRateHz || *sampleRateHz <= 0) return std::nullopt;
    // Rates below 1 MHz are shown in kHz; a DSD rate goes on to the next line, where 2822400
    // becomes 2.8224 MHz before fmtNum formats it.
    if (*sampleRateHz < 1000000) return fmtKhz(double(*sampleRateHz) / 1000.0);
    return fmtNum(double(*sampleRateHz) / 1000000.0) + QLatin1Char(' ') + L10n::current().unitMhz();
}

std::optional<QString> TrackFormatInfo::bitDepthLabel() const {
    if (!bitDepth) return std::nullopt;
    return QString::number(*bitDepth) + QLatin1Char(' ') + L10n::current().unitBit();
}

std::optional<QString> TrackFormatInfo::bitrateLabel() const {
    if (!bitrate || *bitrate <= 0) return std::nullopt;
    return fmtKbps(double(*bitrate) / 1000.0);
}

std::optional<QString> TrackFormatInfo::channelsLabel() const {
    if (!channels) return std::nullopt;
    if (*channels == 1) return L10n::current().channelsMono();
    if (*channels == 2) return L10n::current().channelsStereo();
    return L10n::current().channelsCount(int(*channels));
}

// Ignores case as codecLabel does, so both agree on an id such as "audio/X-DSF".
bool TrackFormatInfo::isDsd() const {
    if (!codecId) return false;
    return codecId->compare(QLatin1String("audio/x-dsf"), Qt::CaseInsensitive) == 0 ||
           codecId->compare(QLatin1String("audio/x-dff"), Qt::CaseInsensitive) == 0;
}

// The class is the one-bit rate as a multiple of its base rate: 2822400 / 44100 = 64 gives
// "DSD64", and 3072000, no multiple of 44100, gives 3072000 / 48000 = 64 as well. A rate that fits
// neither base has no class.
std::optional<QString> TrackFormatInfo::dsdClassLabel() const {
    if (!isDsd() || !sampleRateHz || *sampleRateHz <= 0) return std::nullopt;
    // 44.1 kHz first: a rate that is a multiple of both belongs to the 44.1 family.
    std::int64_t base = 0;
    if (*sampleRateHz % 44100 == 0)
        base = 44100;
    else if (*sampleRateHz % 48000 == 0)
        base = 48000;
    else
        return std::nullopt;
    return QStringLiteral("DSD") + QString::number(*sampleRateHz / base);
}

std::optional<QString> NowPlayingFormat::codecLabel() const {
    std::optional<QString> fileLabel;
    // For a station the file label stays empty, so while the engine names no codec there is no
    // label rather than the catalogue's. For a file, fileCodecLabel goes before the one derived
    // from trackInfo.
    if (!isRadio) fileLabel = fileCodecLabel ? fileCodecLabel : trackInfo ? trackInfo->codecLabel() : std::nullopt;
    return buildHonestRadioCodecLabel(fileLabel, isRadio ? liveCodec : std::nullopt);
}

QString NowPlayingFormat::formatLine() const {
    if (!trackInfo) return {};
    return joinedWith(codecLabel(), *trackInfo);
}

QString NowPlayingFormat::detailLine() const {
    if (!trackInfo) return {};
    return joinedWith(trackInfo->dsdClassLabel(), *trackInfo);
}

}  // namespace torvelina::playback
