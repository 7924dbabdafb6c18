#pragma once
// Which preferences a settings file may carry and restore: only keys of the application's key list,
// each with its own type and, where the owner bounds it, within its range or among its names.
// Secrets never travel in a settings file.

#include "app/core/storage/preferences_store.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace torvelina::settings_backup {

// Keys kept out of every settings file, whatever it holds (the relay key the user typed).
bool isSecretPreference(const QString& key);

// The value a settings member restores as, or an error naming the key and what is wrong: a key
// outside the key list, a value of another type than the key's, or one outside its range.
struct CheckedSetting {
    std::optional<PreferencesStore::Value> value;
    std::string error;  // empty when `value` is set
};
CheckedSetting checkSetting(const QString& key, const nlohmann::ordered_json& value);

}  // namespace torvelina::settings_backup
