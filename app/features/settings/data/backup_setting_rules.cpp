/*
 * Decides whether one member of a settings file may be restored, and as what value. checkSetting
 * looks the key up in the application's key list, tests the JSON type against the key's type, then
 * passes numbers through settingInRange and texts through settingAmongNames. The two tables narrow
 * only the keys they contain; other keys need the right type and, for numbers, a finite value. A
 * refusal carries the key and the reason.
 */
#include "app/features/settings/data/backup_setting_rules.h"

#include "app/core/storage/preference_keys.h"

#include <QStringList>

#include <array>
#include <cmath>

namespace torvelina::settings_backup {

namespace {

using Json = nlohmann::ordered_json;

// Both bounds are allowed values: a volume of 1.0 passes, 1.01 does not.
struct BackupNumberRange {
    const PreferenceKey* key;
    double lowest;
    double highest;
};

// The bounds the owners of these keys clamp to; a file outside them was not written by the player.
const std::array<BackupNumberRange, 10> kSettingRanges{{
    {&prefs::playerVolume, 0.0, 1.0},
    {&prefs::playerSpeed, 0.25, 3.0},
    {&prefs::playerStereoBalanceDb, -6.0, 6.0},
    {&prefs::crystalSoundIntensity, 0.0, 100.0},  // an integer is read as hundredths
    {&prefs::bassBoostGain, 0.0, 100.0},
    {&prefs::reverbIntensity, 0.0, 100.0},
    {&prefs::loudnessNormGain, 0.0, 600.0},
    {&prefs::dynamicEqAmount, 0.0, 1.0},
    {&prefs::compressorAmount, 0.0, 1.0},
    {&prefs::crossfadeDuration, 0.0, 3600.0},
}};

struct BackupNameSet {
    const PreferenceKey* key;
    std::array<const char*, 5> names;  // unused places are null
};

const std::array<BackupNameSet, 6> kSettingNames{{
    {&prefs::loudnessTarget, {"quiet", "streaming", "loud", nullptr, nullptr}},
    {&prefs::playerLoopMode, {"off", "one", "all", nullptr, nullptr}},
    {&prefs::shuffleMode, {"deck", "toss", nullptr, nullptr, nullptr}},
    {&prefs::playerButtonRing, {"gear", "vinyl", "none", nullptr, nullptr}},
    {&prefs::startupSectionV1, {"library", "player", "radio", "sound", "last"}},
    {&prefs::playerSkinRichness, {"bare", "simple", "usual", "rich", "everything"}},
}};

bool settingInRange(const PreferenceKey& entry, double value) {
    if (!std::isfinite(value)) return false;
    // Keys are matched by name, not by address, because the entry passed in is the caller's own
    // copy.
    for (const BackupNumberRange& range : kSettingRanges)
        if (QLatin1String(range.key->name) == QLatin1String(entry.name))
            return value >= range.lowest && value <= range.highest;
    return true;
}

bool settingAmongNames(const PreferenceKey& entry, const QString& value) {
    for (const BackupNameSet& set : kSettingNames) {
        if (QLatin1String(set.key->name) != QLatin1String(entry.name)) continue;
        for (const char* name : set.names)
            if (name && value == QLatin1String(name)) return true;
        // The key's set has been searched, so the text is unknown. The comparison is
        // case-sensitive: "Vinyl" is refused for the button ring although "vinyl" is one of its
        // names.
        return false;
    }
    return true;
}

CheckedSetting refusedSetting(const QString& key, const char* why) {
    return {std::nullopt, "setting \"" + key.toStdString() + "\": " + why};
}

}  // namespace

// checkSetting does not ask this, so a caller that writes or restores a file has to.
bool isSecretPreference(const QString& key) { return key == prefs::radioRelayKeyV1.key(); }

CheckedSetting checkSetting(const QString& key, const Json& value) {
    const std::optional<PreferenceKey> entry = preferenceKeyFor(key);
    if (!entry) return refusedSetting(key, "not a key of this player");
    switch (entry->type) {
        case PreferenceType::boolean:
            if (!value.is_boolean()) return refusedSetting(key, "expected true or false");
            return {PreferencesStore::Value(value.get<bool>()), {}};
        case PreferenceType::integer: {
            if (!value.is_number_integer()) return refusedSetting(key, "expected an integer");
            // The JSON parser keeps a non-negative integer as unsigned, so 5 takes the first
            // branch. A value above INT64_MAX turns negative here, 9223372036854775808 becoming
            // the lowest 64-bit integer, and the sign test below refuses it.
            const auto number = value.is_number_unsigned() ? std::int64_t(value.get<std::uint64_t>())
                                                           : value.get<std::int64_t>();
            if (number < 0 && value.is_number_unsigned()) return refusedSetting(key, "out of range");
            if (!settingInRange(*entry, double(number))) return refusedSetting(key, "out of range");
            return {PreferencesStore::Value(number), {}};
        }
        case PreferenceType::real: {
            // Whole numbers pass as well: the key keeps its one type, stored as a double.
            if (!value.is_number()) return refusedSetting(key, "expected a number");
            const double number = value.get<double>();
            if (!settingInRange(*entry, number)) return refusedSetting(key, "out of range");
            return {PreferencesStore::Value(number), {}};
        }
        case PreferenceType::text: {
            if (!value.is_string()) return refusedSetting(key, "expected a text");
            const QString text = QString::fromStdString(value.get<std::string>());
            if (!settingAmongNames(*entry, text)) return refusedSetting(key, "not one of its names");
            return {PreferencesStore::Value(text), {}};
        }
        case PreferenceType::textList: {
            // A text list is wrapped in an object with the single member "_list", as in {"_list":
            // ["a", "b"]}. A bare array or an object with extra members is refused; an empty list
            // is accepted.
            const Json* list = value.is_object() && value.contains("_list") ? &value.at("_list") : nullptr;
            if (!list || !list->is_array() || value.size() != 1) return refusedSetting(key, "expected a list of texts");
            QStringList texts;
            for (const Json& element : *list) {
                if (!element.is_string()) return refusedSetting(key, "expected a list of texts");
                texts.push_back(QString::fromStdString(element.get<std::string>()));
            }
            return {PreferencesStore::Value(texts), {}};
        }
    }
    // Reached only when the entry's type matches no case above, since every case returns by
    // itself.
    return refusedSetting(key, "not a key of this player");
}

}  // namespace torvelina::settings_backup
