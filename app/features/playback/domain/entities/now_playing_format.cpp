#include "app/features/playback/domain/entities/now_playing_format.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"

#include <QHash>
#include <QStringList>

namespace torvelina::playback {

namespace {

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

}  // namespace

std::optional<QString> TrackFormatInfo::codecLabel() const {
    if (!codecId || codecId->isEmpty()) return std::nullopt;
    const QString id = codecId->toLower();
    if (const auto hit = codecIdLabels().constFind(id); hit != codecIdLabels().constEnd()) return *hit;
    QString tail = id.mid(id.lastIndexOf(QLatin1Char('/')) + 1);
    tail.remove(QStringLiteral("x-"));
    if (tail.isEmpty()) return std::nullopt;
    return tail.toUpper();
}

std::optional<QString> TrackFormatInfo::sampleRateLabel() const {
    if (!sampleRateHz || *sampleRateHz <= 0) return std::nullopt;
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

std::optional<QString> NowPlayingFormat::codecLabel() const {
    return trackInfo ? trackInfo->codecLabel() : std::nullopt;
}

QString NowPlayingFormat::formatLine() const {
    if (!trackInfo) return {};
    QStringList parts;
    for (const std::optional<QString>& part :
         {codecLabel(), trackInfo->sampleRateLabel(),
          trackInfo->bitDepthLabel() ? trackInfo->bitDepthLabel() : trackInfo->bitrateLabel(),
          trackInfo->channelsLabel()}) {
        if (part && !part->isEmpty()) parts.append(*part);
    }
    return parts.join(QStringLiteral(" • "));
}

}  // namespace torvelina::playback
