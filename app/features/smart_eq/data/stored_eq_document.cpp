/*
 * Keeps one EQ document per preference key as the text EqPresetCodec produces, and copies an
 * unusable text out of the way. Reading tells three outcomes apart: nothing stored, a decoded
 * document, and a decode error the caller can act on. Writing does not look at what the key
 * already holds, so a caller that wants to keep an undecodable text has to set it aside first.
 */
#include "app/features/smart_eq/data/stored_eq_document.h"

#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/utils/utc_timestamp.h"
#include "app/features/eq/data/eq_preset_codec.h"

#include <QDateTime>

namespace torvelina::smart_eq {

std::optional<Result<eq::EqDocument>> readStoredEqDocument(const PreferencesStore& preferences,
                                                           const QString& key) {
    const std::optional<QString> text = preferences.getString(key);
    // An empty text counts as nothing stored, so it gives no decode error.
    if (!text || text->isEmpty()) return std::nullopt;
    Result<eq::EqStoredPreset> decoded = eq::EqPresetCodec::decode(*text);
    if (!decoded) return Result<eq::EqDocument>(decoded.error());
    return Result<eq::EqDocument>(decoded.value().document());
}

Result<void> writeStoredEqDocument(PreferencesStore& preferences, const QString& key,
                                   const eq::EqDocument& document) {
    // The clock is read once, so both times of the preset are exactly equal.
    const UtcMicros now = utcNow();
    TORVELINA_TRY_ASSIGN(const QString text, eq::EqPresetCodec::encode(eq::EqStoredPreset(document, now, now)));
    if (!preferences.setString(key, text))
        return Error("Smart EQ: the document could not be written to " + key.toStdString());
    return Result<void>::success();
}

void setAsideStoredEqDocument(PreferencesStore& preferences, const QString& key, const QString& reason) {
    if (!preferences.containsKey(key)) return;
    // Only a text can hold a document; a value of another type is noted, not copied.
    const QString kept = preferences.getString(key).value_or(QStringLiteral("<not a text>"));
    // The milliseconds in the key keep copies set aside at different moments apart.
    const QString asideKey = prefs::eqDocumentSetAsidePrefix.key(
        key + QLatin1Char('.') + QString::number(QDateTime::currentMSecsSinceEpoch()));
    preferences.setString(asideKey, kept);
    Log::warning(QStringLiteral("Smart EQ: the document under %1 was not usable and was kept as %2")
                     .arg(key, asideKey),
                 reason);
}

}  // namespace torvelina::smart_eq
