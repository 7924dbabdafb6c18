/*
 * Turns decoder names into display labels and formats output rates. A name is first matched
 * against prefixes, which cover whole decoder families, then against a table of exact names, and
 * failing both it is shown in capitals. The radio label takes its live codec through the same
 * path, while a file label is only trimmed.
 */
#include "app/features/playback/domain/entities/codec_names.h"

#include "app/core/localization/formatters.h"

#include <QHash>

#include <utility>

namespace torvelina::playback {

QString humaneCodecName(const QString& decoderName) {
    const QString name = decoderName.trimmed().toLower();
    // Blank input comes back as it was, spaces included; buildHonestRadioCodecLabel tests for
    // blank text itself and never gets here with it.
    if (name.isEmpty()) return decoderName.toUpper();
    // Longer prefixes first: "wmalossless" and "wmapro" also begin with "wma".
    static const std::pair<const char*, const char*> prefixes[] = {
        {"mp3", "MP3"},        {"pcm", "WAV"}, {"aac", "AAC"}, {"wmalossless", "WMA Lossless"},
        {"wmapro", "WMA Pro"}, {"wma", "WMA"}, {"dsd", "DSD"}};
    // The first match wins: "wmav2" passes over "wmalossless" and "wmapro" and stops at "wma",
    // giving "WMA".
    for (const auto& [prefix, label] : prefixes) {
        if (name.startsWith(QLatin1String(prefix))) return QString::fromLatin1(label);
    }
    static const QHash<QString, QString> decoders{
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("vorbis"), QStringLiteral("OGG")},
        {QStringLiteral("opus"), QStringLiteral("Opus")},
        {QStringLiteral("alac"), QStringLiteral("ALAC")},
        {QStringLiteral("ape"), QStringLiteral("APE")},
        {QStringLiteral("wavpack"), QStringLiteral("WavPack")},
        {QStringLiteral("tta"), QStringLiteral("TTA")},
        {QStringLiteral("mpc"), QStringLiteral("Musepack")},
        {QStringLiteral("musepack8"), QStringLiteral("Musepack")},
        {QStringLiteral("musepack7"), QStringLiteral("Musepack")},
        {QStringLiteral("tak"), QStringLiteral("TAK")},
        {QStringLiteral("ac3"), QStringLiteral("AC3")},
        {QStringLiteral("eac3"), QStringLiteral("E-AC3")},
        {QStringLiteral("aiff"), QStringLiteral("AIFF")},
    };
    // Only a whole name matches here, so "ac3" gives "AC3" but "ac3_fixed" falls through and
    // becomes "AC3_FIXED".
    if (const auto hit = decoders.constFind(name); hit != decoders.constEnd()) return *hit;
    return decoderName.toUpper();
}

std::optional<QString> buildHonestRadioCodecLabel(const std::optional<QString>& label,
                                                  const std::optional<QString>& liveCodec) {
    const QString live = liveCodec ? liveCodec->trimmed() : QString();
    if (!live.isEmpty()) return humaneCodecName(live);
    const QString file = label ? label->trimmed() : QString();
    if (!file.isEmpty()) return file;
    return std::nullopt;
}

// Dividing as double keeps the fraction: 44100 gives 44.1, where integer division would give 44.
QString formatOstirRate(std::int64_t rateHz) { return fmtKhz(double(rateHz) / 1000.0); }

}  // namespace torvelina::playback
