/*
 * Looks up a key by scanning the table, comparing fixed names whole and families by their
 * beginning.
 */
#include "app/core/storage/preference_keys.h"

namespace torvelina {

std::optional<PreferenceKey> preferenceKeyFor(const QString& key) {
    for (const PreferenceKey& entry : kAllPreferenceKeys) {
        const QLatin1String name(entry.name);
        // A family's beginning alone, such as "player_skin_accent_", matches nothing.
        if (entry.isFamily ? key.startsWith(name) && key.size() > name.size() : key == name) return entry;
    }
    return std::nullopt;
}

}  // namespace torvelina
