#pragma once
// The ids of the presets the user marked as favourites in the EQ studio, kept sorted under
// "parametric_eq_favorite_presets_v1".

#include "app/core/storage/preferences_store.h"

#include "platform/state/notifier.h"

#include <QString>

#include <memory>
#include <set>

namespace torvelina::smart_eq {

class FavoritePresetsController : public Notifier<std::set<QString>> {
public:
    explicit FavoritePresetsController(std::shared_ptr<PreferencesStore> preferences);

    // Adds the id, or removes it when it was there; publishes, then stores. Returns whether the
    // set was written.
    bool toggle(const QString& id);
    bool isFavorite(const QString& id) const { return state().contains(id); }

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::smart_eq
