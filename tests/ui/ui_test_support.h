#pragma once
// Helpers shared by the screen tests: a preferences store in a temporary folder and a root
// view over it.

#include "app/app/startup_providers.h"
#include "app/core/storage/preferences_store.h"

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

    std::shared_ptr<const ProviderScope> scope() const {
        ProviderOverrides overrides;
        overrides.sharedPreferences = store;
        return std::make_shared<const ProviderScope>(std::move(overrides));
    }
};

}  // namespace torvelina::testing
