#pragma once
// Helpers shared by the screen tests: a preferences store in a temporary folder and a root
// view over it.

#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "platform/state/provider_container.h"

#include <QTemporaryDir>

#include <memory>

namespace torvelina::testing {

struct TempPreferences {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store =
        PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));

    // A fresh store over the same file, as the next start would read it.
    std::shared_ptr<PreferencesStore> reload() const {
        return PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    }

    // A container as start-up hands it over, with this store as the preferences.
    std::shared_ptr<ProviderContainer> container() const {
        return std::make_shared<ProviderContainer>(
            std::vector<Override>{sharedPreferencesProvider.overrideWithValue(store)});
    }
};

}  // namespace torvelina::testing
