/*
 * Supplies the player tests with track builders and a base class that wires a notifier to test
 * doubles. A test prepares the fixture's fields, calls make(), and then drives the notifier
 * through play() and run() or by pushing events into the engine and the alarm. The settings
 * callbacks read the fields at the moment they are called, so crossfadeSeconds, stopAfter and
 * shuffleMode can change while a notifier is alive. The engine pointer is copied in make(), so a
 * new engine takes effect with the next make().
 */
#pragma once
// A player notifier over the fake engine, a manual clock and a preferences file in a
// temporary folder.

#include "app/core/localization/l10n.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/playback/data/radio_play_dossier.h"
#include "app/features/playback/presentation/providers/player_notifier.h"
#include "platform/state/manual_clock.h"
#include "player_test_support.h"
#include "support/fuzz_seed.h"
#include "support/run_task.h"

#include <QMap>
#include <QTemporaryDir>


#include <gtest/gtest.h>

namespace player_testing {

// The title and path follow from the id: "t1" gives "/music/t1.flac", the name by which tests find
// engine items and mark failing files.
inline Track makeTrack(const QString& id, std::int64_t seconds = 180) {
    Track track;
    track.id = id;
    track.title = QStringLiteral("Title ") + id;
    track.artist = QStringLiteral("Artist");
    track.filePath = QStringLiteral("/music/") + id + QStringLiteral(".flac");
    track.durationInSeconds = seconds;
    return track;
}

// Ids count from zero, so makeTracks(3) gives t0, t1 and t2.
inline QList<Track> makeTracks(int count) {
    QList<Track> tracks;
    for (int i = 0; i < count; ++i) tracks.push_back(makeTrack(QStringLiteral("t%1").arg(i)));
    return tracks;
}

inline QStringList idsOf(const QList<Track>& tracks) {
    QStringList ids;
    for (const Track& t : tracks) ids << t.id;
    return ids;
}

class PlayerNotifierFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        preferences = PreferencesStore::load(dir.filePath(QStringLiteral("prefs.json")));
    }
    void TearDown() override {
        // The store is null if SetUp stopped at its assertion, as TearDown runs even then.
        if (preferences)
            if (const auto ids = preferences->getString(QStringLiteral("player_track_ids")))
                testing_support::keepFuzzSeed("saved_queue", ids->toUtf8());
        // The notifier's callbacks capture this fixture and it holds a pointer to the clock, so it
        // is disposed while both still exist.
        if (notifier) notifier->dispose();
    }

    std::shared_ptr<PlayerNotifier> make() {
        PlayerNotifierDependencies deps;
        deps.engine = engine;
        deps.preferences = preferences;
        deps.clock = &clock;
        // The library starts empty, so no id is found until a test adds its track.
        deps.trackById = [this](const QString& id) -> std::optional<Track> {
            const auto found = library.constFind(id);
            if (found == library.constEnd()) return std::nullopt;
            return *found;
        };
        deps.crossfadeSeconds = [this] { return crossfadeSeconds; };
        deps.stopAfterCurrent = [this] { return stopAfter; };
        deps.setStopAfterCurrent = [this](bool on) { stopAfter = on; };
        deps.shuffleMode = [this] { return shuffleMode; };
        deps.alarmRinging = alarm.stream();
        deps.radioDossier = dossier;
        // An earlier notifier is replaced here without being disposed; a test that calls make()
        // again disposes the old one first.
        notifier = PlayerNotifier::create(std::move(deps));
        return notifier;
    }

    template <class T>
    T run(QCoro::Task<T> task) {
        return testing_support::runTask(std::move(task));
    }

    // Plays `tracks` from `index` and returns the notifier's state.
    const PlayerState& play(const QList<Track>& tracks, int index = 0) {
        run(notifier->setPlaylist(tracks, index));
        return notifier->state();
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    ManualClock clock;
    std::shared_ptr<PreferencesStore> preferences;
    QMap<QString, Track> library;
    std::int64_t crossfadeSeconds = 0;
    bool stopAfter = false;
    ShuffleMode shuffleMode = ShuffleMode::deck;
    BehaviorSubject<bool> alarm{false};
    // Built from the clock, which therefore has to be declared above it.
    std::shared_ptr<playback::RadioPlayDossier> dossier = std::make_shared<playback::RadioPlayDossier>(clock);
    std::shared_ptr<PlayerNotifier> notifier;
};

}  // namespace player_testing
