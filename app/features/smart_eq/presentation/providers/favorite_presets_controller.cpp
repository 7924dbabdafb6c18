/*
 * Loads the favourite ids into a set and writes the whole set back after each toggle, so the
 * stored list mirrors the published state.
 */
#include "app/features/smart_eq/presentation/providers/favorite_presets_controller.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina::smart_eq {

namespace {

// A missing list gives an empty set, and repeated ids collapse into one.
std::set<QString> storedFavorites(const PreferencesStore& preferences) {
    const QStringList stored = preferences.getStringList(prefs::parametricEqFavoritePresetsV1.key()).value_or(QStringList{});
    return std::set<QString>(stored.begin(), stored.end());
}

}  // namespace

FavoritePresetsController::FavoritePresetsController(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(storedFavorites(*preferences)), preferences_(std::move(preferences)) {}

bool FavoritePresetsController::toggle(const QString& id) {
    std::set<QString> next = state();
    // erase returns how many ids it removed: toggling b turns {a, c} into {a, b, c}, and toggling
    // it again restores {a, c}.
    if (!next.erase(id)) next.insert(id);
    setState(next);
    // A std::set iterates in ascending order: the stored list is sorted.
    return preferences_->setStringList(prefs::parametricEqFavoritePresetsV1.key(),
                                       QStringList(next.begin(), next.end()));
}

}  // namespace torvelina::smart_eq
