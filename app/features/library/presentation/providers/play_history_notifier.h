#pragma once
// The play history as the library shows it: every track that starts playing (stations aside)
// moves to the front, at most 25, saved in the preferences after each change. The notifier is
// told of the player's current track and playing flag as they change. UI thread.

#include "app/core/storage/preferences_store.h"
#include "app/features/library/domain/play_history.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/state/notifier.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina::library {

class PlayHistoryNotifier final : public Notifier<QList<HistoryEntry>> {
public:
    using NowMs = std::function<std::int64_t()>;

    // Reads the stored history; an unreadable one reads as empty (and is overwritten by the next
    // save).
    PlayHistoryNotifier(std::shared_ptr<PreferencesStore> preferences, NowMs nowMs);

    // The player's current track id or playing flag changed; `current` is its current track.
    void playerChanged(const std::optional<QString>& trackId, bool isPlaying,
                       const std::optional<playback::Track>& current);
    void clear();

private:
    void save() const;

    std::shared_ptr<PreferencesStore> preferences_;
    NowMs nowMs_;
    // Not stored: the first track of a run is recorded again even when it was the newest.
    std::optional<QString> lastRecordedId_;
};

}  // namespace torvelina::library
