/*
 * Filters the player's reports, stamps what is left with the injected clock, merges it into the
 * state and writes the whole list to the preferences as JSON.
 */
#include "app/features/library/presentation/providers/play_history_notifier.h"

#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"

namespace torvelina::library {

PlayHistoryNotifier::PlayHistoryNotifier(std::shared_ptr<PreferencesStore> preferences, NowMs nowMs)
    : Notifier(historyFromJson(preferences->getString(prefs::playHistoryV1.key()))),
      preferences_(std::move(preferences)),
      nowMs_(std::move(nowMs)) {}

void PlayHistoryNotifier::playerChanged(const std::optional<QString>& trackId, bool isPlaying,
                                        const std::optional<playback::Track>& current) {
    if (!trackId || !isPlaying || trackId->startsWith(QStringLiteral("radio_"))) return;
    // Pausing and resuming reports the same id again and adds nothing, while the order A, B, A
    // records A a second time.
    if (trackId == lastRecordedId_) return;
    // Leaving before the id is remembered lets a later report with the matching track still record
    // it.
    if (!current || current->id != *trackId) return;
    lastRecordedId_ = trackId;
    const HistoryEntry entry{current->id, current->title, current->artist, current->filePath, nowMs_()};
    setState(dobavitVIstoriyu(state(), entry));
    save();
}

void PlayHistoryNotifier::clear() {
    setState({});
    // The track now playing can then enter the emptied history at its next report.
    lastRecordedId_.reset();
    save();
}

void PlayHistoryNotifier::save() const {
    // A lost save costs only the history of the next run.
    if (!preferences_->setString(prefs::playHistoryV1.key(), historyToJson(state())))
        Log::warning(QStringLiteral("The play history could not be written"));
}

}  // namespace torvelina::library
