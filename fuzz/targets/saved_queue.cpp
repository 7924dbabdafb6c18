// The saved queue as the restore reads it from the preferences file: any stored ids text, with any
// index and position, reads as no queue or a queue of at least one id carrying the stored numbers.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/playback/presentation/providers/saved_playback_state.h"
#include "fuzz/support/fuzz_inputs.h"
#include "platform/state/clock.h"

#include <array>
#include <cstdint>
#include <limits>

using namespace torvelina;

TORVELINA_FUZZ_TARGET(saved_queue) {
    fuzz::clearScratchFolder();
    const auto preferences =
        PreferencesStore::load(fuzz::scratchFolder() + QStringLiteral("/") + QLatin1String(PreferencesStore::kFileName));
    if (!preferences->setString(prefs::playerTrackIds.key(), QString::fromUtf8(fuzz::asByteArray(bytes)))) return;
    const playback::SavedPlaybackState saved(*preferences, Clock::system(), [] { return std::chrono::microseconds(0); });
    constexpr std::array<std::int64_t, 3> kIndexes{-1, 1, std::numeric_limits<std::int64_t>::max()};
    for (const std::int64_t index : kIndexes) {
        if (!preferences->setInt(prefs::playerCurrentIndex.key(), index)) return;
        if (!preferences->setInt(prefs::playerLastPosition.key(), -index)) return;
        const auto queue = saved.readQueue();
        if (!queue) continue;
        TORVELINA_FUZZ_EXPECT(!queue->trackIds.isEmpty());
        TORVELINA_FUZZ_EXPECT(queue->index == index);
        TORVELINA_FUZZ_EXPECT(queue->lastPositionMs == -index);
    }
}
