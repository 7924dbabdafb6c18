#pragma once
// The shuffle mode the user chose, stored by name at once on change.

#include "app/core/storage/preferences_store.h"
#include "app/features/playback/domain/entities/shuffle_mode.h"
#include "platform/state/notifier.h"

#include <QString>

#include <memory>

namespace torvelina::playback {

QString shuffleModeName(ShuffleMode mode);

class ShuffleModeNotifier : public Notifier<ShuffleMode> {
public:
    explicit ShuffleModeNotifier(std::shared_ptr<PreferencesStore> preferences);
    bool setMode(ShuffleMode mode);

private:
    static ShuffleMode load(const PreferencesStore& preferences);
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::playback
