/*
 * Derives a station's display texts, checks whether it has a usable stream address, and hashes
 * texts and whole stations. The methods read the station's fields and change nothing.
 */
#include "app/features/radio/domain/radio_station.h"

#include "app/core/localization/l10n.h"

#include <QCryptographicHash>
#include <QUrl>

namespace torvelina::radio {

namespace {

// Always a decimal point: the summary reads the same in every language.
QString rateText(int sampleRateHz) {
    // 48000 gives "48 kHz" without a fraction, and 44100 gives "44.1 kHz".
    if (sampleRateHz % 1000 == 0) return QString::number(sampleRateHz / 1000) + QStringLiteral(" kHz");
    return QString::number(sampleRateHz / 1000.0, 'f', 1) + QStringLiteral(" kHz");
}

}  // namespace

// Parts that are empty or not above zero are left out. Codec "FLAC", 24 bits and 96000 Hz give
// "FLAC • 24-bit/96 kHz"; with the rate unknown it is "FLAC • 24-bit", and with nothing known the
// text is empty.
QString RadioStation::technicalSummary() const {
    QStringList parts;
    if (!codec.isEmpty()) parts << codec;
    if (bitDepth > 0 && sampleRateHz > 0)
        parts << QString::number(bitDepth) + QStringLiteral("-bit/") + rateText(sampleRateHz);
    else if (sampleRateHz > 0)
        parts << rateText(sampleRateHz);
    else if (bitDepth > 0)
        parts << QString::number(bitDepth) + QStringLiteral("-bit");
    return parts.join(QStringLiteral(" \u2022 "));
}

QString RadioStation::displayCountry() const {
    // Only this exact spelling is translated; other countries are shown as stored.
    if (country == QLatin1String("The Russian Federation")) return L10n::current().countryRussia();
    return country;
}

// Looks for the word inside the text, so "The Russian Federation" counts through "russia". An
// empty country is not Russian.
bool RadioStation::isRussian() const {
    const QString folded = country.trimmed().toLower();
    return !folded.isEmpty() &&
           (folded.contains(QLatin1String("russia")) || folded.contains(QStringLiteral("россия")));
}

bool isHttpStreamUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) return false;
    const QString scheme = parsed.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

bool RadioStation::hasValidStream() const {
    return !id.isEmpty() && !name.isEmpty() && isHttpStreamUrl(streamUrl);
}

// Hashes the UTF-8 bytes and gives 40 lower-case hex digits.
QString sha1Hex(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// Equal stations must hash equally, so a field may be combined here only if equality compares it
// too. The order of the steps affects the result.
size_t qHash(const RadioStation& s, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.id);
    seed = combine(seed, s.name);
    seed = combine(seed, s.streamUrl);
    for (const QString& url : s.alternateStreamUrls) seed = combine(seed, url);
    seed = combine(seed, s.country);
    seed = combine(seed, s.tags);
    seed = combine(seed, s.codec);
    seed = combine(seed, s.bitrate);
    seed = combine(seed, s.bitDepth);
    seed = combine(seed, s.sampleRateHz);
    seed = combine(seed, s.verificationStatus);
    seed = combine(seed, s.qualityTier);
    // Whether an icon address is set is hashed separately, so that none and an empty one differ.
    seed = combine(seed, s.faviconUrl.has_value());
    seed = combine(seed, s.faviconUrl.value_or(QString()));
    seed = combine(seed, s.isCustom);
    seed = combine(seed, s.isHls);
    seed = combine(seed, s.isArtistStation);
    return combine(seed, s.curatedGenre);
}

}  // namespace torvelina::radio
