#pragma once
// How shuffle picks: deck keeps one shuffled order of the queue, toss picks a random other track
// at each step. Stored by name at once on change.

#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <QString>

#include <memory>

namespace torvelina::player {

enum class ShuffleMode { deck, toss };

QString shuffleModeName(ShuffleMode mode);

class ShuffleModeNotifier : public Notifier<ShuffleMode> {
public:
    explicit ShuffleModeNotifier(std::shared_ptr<PreferencesStore> preferences);
    bool setMode(ShuffleMode mode);

private:
    static ShuffleMode load(const PreferencesStore& preferences);
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::player
