#pragma once
// What earlier runs of the program leave in a home, written with the program's own stores: tracks
// of the library, alarms, a hearing profile, the preferences; and the preferences read back as the next
// start would read them. Every box is closed again at once, so the program can open it.

#include "app/core/storage/preferences_store.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/audio_dna/domain/hearing_profile.h"
#include "app/features/eq/domain/eq_document.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/library/data/models/track_model.h"
#include "e2e/support/test_home.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace torvelina::e2e {

class ProgramData {
public:
    explicit ProgramData(const TestHome& home) : home_(home) {}

    // A file of the library, as a scan stores it (its id is its path).
    void addLibraryTrack(const QString& path, const QString& title, int durationSeconds) const;
    // A record of the library as given, stored under its id.
    void addLibraryTrack(const library::TrackModel& model) const;
    // An alarm as the alarm list stores it; the alarms stored now.
    void addAlarm(const alarm::AlarmModel& alarm) const;
    QList<alarm::AlarmModel> alarms() const;
    // A playlist as the playlists page stores it.
    void addPlaylist(const library::PlaylistModel& playlist) const;
    // The hearing test's result: a preference curve per ear (frequency -> dB).
    void storeHearingProfile(const std::map<int, double>& leftDb, const std::map<int, double>& rightDb) const;
    // The hearing profile stored now, as the next start reads it; none without one.
    std::optional<audio_dna::HearingProfile> hearingProfile() const;
    // The queue, the current track and its position as the player saves them.
    void savePlayback(const QStringList& trackIds, int currentIndex, std::int64_t positionMs,
                      bool playOnLaunch) const;

    // The desktop equalizer's document, as the equalizer stores it.
    void storeEqualizer(const eq::EqDocument& document) const;
    QString equalizerFolder() const;

    // The preferences as they are on disk now.
    std::shared_ptr<PreferencesStore> preferences() const;
    // The path of a box file of the storage folder.
    QString boxFile(const QString& name) const;

private:
    const TestHome& home_;
};

}  // namespace torvelina::e2e
