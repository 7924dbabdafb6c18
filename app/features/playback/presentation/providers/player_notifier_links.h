/*
 * Three thin adapters turn calls from the player's helper controllers into reads of its published
 * state, operations on its engine, or published changes. They hold nothing but a reference to the
 * notifier, so an answer describes the moment of the call and may differ after a suspension.
 * Published changes replace only the fields that are set, while engine operations hand their
 * result back to the calling controller. The notifier declares each adapter just before the
 * matching controller, so ordinary member destruction, which runs in reverse, removes the
 * controller first.
 */
#pragma once
// What the station supervision, the crossfade and the playback control see of the player
// notifier: its published state and its engine. Private to the notifier's sources.

#include "app/core/localization/error_text.h"
#include "app/features/playback/presentation/providers/player_notifier.h"

namespace torvelina::playback {

class PlayerNotifier::RadioLink final : public RadioSupervisionHost, public RadioSupervisionEngine {
public:
    explicit RadioLink(PlayerNotifier& player) : player_(player) {}

    std::optional<SupervisedTrack> currentTrack() const override {
        return supervisedTrack(player_.state().currentTrack());
    }
    bool isLoading() const override { return player_.state().isLoading(); }
    bool isRadioBuffering() const override { return player_.state().isRadioBuffering(); }
    bool isReconnecting() const override { return player_.state().isReconnecting(); }
    bool isTransportCurrent(std::int64_t generation) const override { return player_.current(generation); }
    void publishRadio(const RadioStateChange& change) override {
        PlayerState::Changes changes;
        changes.isRadioBuffering = change.isRadioBuffering;
        changes.isReconnecting = change.isReconnecting;
        changes.isRadioFallback = change.isRadioFallback;
        changes.radioReconnectAttempt = change.radioReconnectAttempt;
        // The clearing comes first so that a change carrying both clearError and a message ends up
        // showing the message.
        if (change.clearError) changes.errorMessage = kClearError;
        if (change.errorMessage) changes.errorMessage = errorMessageOf(*change.errorMessage);
        player_.publish(changes);
    }
    void replaceStationFallbacks(const QString& trackId, const QStringList& fallbacks) override {
        const auto& current = player_.state().currentTrack();
        // Fallbacks that arrive after the player moved to another track are dropped, since they
        // belong to a station no longer current.
        if (!current || current->id != trackId) return;
        const Track station = current->copyWith({.adaptiveFallbackPaths = fallbacks});
        QList<Track> queue = player_.state().playlist();
        // The queue entries are replaced along with the current track, so that both carry the same
        // fallbacks; a station queued twice is updated in both places.
        for (Track& entry : queue)
            if (entry.id == trackId) entry = station;
        player_.publish({.currentTrack = station, .playlist = queue});
    }

    QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(StationAddresses,
                                                               int preferredCandidateIndex) override {
        // The item is built from the current track, so fallbacks added meanwhile take part.
        const auto& current = player_.state().currentTrack();
        PlaylistAudioItem item = current ? toAudioItem(*current) : PlaylistAudioItem{};
        // The item is complete before the wait, so a track change during the load does not alter
        // it, and the reference into the state is not read after the suspension.
        auto load = player_.engine_.loadRadioWithMetadata(std::move(item), preferredCandidateIndex);
        co_return co_await load;
    }
    QCoro::Task<Result<void>> play() override { return player_.engine_.play(); }
    // Asks the engine itself, unlike the crossfade's isPlaying below, which reads the published
    // state.
    bool isPlaying() const override { return player_.engine_.isPlaying(); }
    std::optional<std::chrono::milliseconds> liveReserve() const override {
        return player_.engine_.liveReserve();
    }

private:
    PlayerNotifier& player_;
};

class PlayerNotifier::CrossfadeLink final : public CrossfadeEngine, public CrossfadeHost {
public:
    explicit CrossfadeLink(PlayerNotifier& player) : player_(player) {}

    double volume() const override { return player_.engine_.volume(); }
    std::optional<int> currentIndex() const override { return player_.engine_.currentIndex(); }
    std::optional<int> nextIndex() const override { return player_.engine_.nextIndex(); }
    bool hasNext() const override { return player_.engine_.hasNext(); }
    // These steps go straight to the engine. The notifier's own setVolume would store the fade
    // level as the user's setting, and its transport requests cancel the crossfade that is making
    // the call.
    QCoro::Task<Result<void>> setVolume(double volume) override { return player_.engine_.setVolume(volume); }
    QCoro::Task<Result<void>> seekToIndex(int index) override { return player_.engine_.seekToIndex(index); }
    QCoro::Task<Result<void>> seekToNext() override { return player_.engine_.seekToNext(); }
    QCoro::Task<Result<void>> play() override { return player_.engine_.play(); }
    QCoro::Task<Result<void>> pause() override { return player_.engine_.pause(); }

    std::int64_t crossfadeSeconds() const override { return player_.deps_.crossfadeSeconds(); }
    bool stopAfterCurrent() const override { return player_.deps_.stopAfterCurrent(); }
    void setStopAfterCurrent(bool on) override { player_.deps_.setStopAfterCurrent(on); }
    bool isPlaying() const override { return player_.state().isPlaying(); }
    // Only the index changes here, not the current track. onIndex compares the track id as well,
    // so an engine event for this index still publishes the new track when its id differs.
    void publishCurrentIndex(int index) override { player_.publish({.currentIndex = index}); }
    void publishError(const QString& message) override {
        player_.publish({.errorMessage = errorMessageOf(message)});
    }

private:
    PlayerNotifier& player_;
};

class PlayerNotifier::ControlLink final : public PlaybackControlHost {
public:
    explicit ControlLink(PlayerNotifier& player) : player_(player) {}

    const PlayerState& playerState() const override { return player_.state(); }
    void publishChanges(const PlayerState::Changes& changes) override { player_.publish(changes); }
    // Still worth asking while holdPlayer's pointer is held: that pointer keeps the object in
    // memory but does not prevent its disposal.
    bool playerDisposed() const override { return player_.disposed(); }
    std::shared_ptr<void> holdPlayer() override { return player_.keepAlive(); }
    QCoro::Task<> playerRestored() override { return player_.restored(); }
    QCoro::Task<> cancelCrossfade() override { return player_.cancelCrossfade(); }
    // While a replacement is active, onIndex ignores the engine's index events; clearing it lets
    // them through again.
    void abandonPlaylistReplacement() override { player_.cancelPlaylistReplacement(); }
    void abandonTrackPublication() override { player_.invalidateTrackPublication(); }
    // The supervisor is looked up at the time of the call, so it has to exist before the playback
    // control first uses this.
    void resetRadioReconnectTracking() override { player_.radio_->resetRadioReconnectTracking(); }

private:
    PlayerNotifier& player_;
};

}  // namespace torvelina::playback
