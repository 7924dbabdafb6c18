/*
 * Seeds a test home with stored state and reads it back through the program's own storage classes.
 * Library tracks, alarms, playlists and hearing profiles pass through `withBox`, which opens a
 * named box, lends it to a callback and closes it before returning. Playback state goes to the
 * preferences file and the equalizer document to preset files. Nothing is cached here: the class
 * holds just a reference to the home, which must outlive it.
 */
#include "e2e/support/program_data.h"

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/record_box.h"
#include "app/core/storage/typed_box.h"
#include "app/features/eq/data/eq_preset_files.h"
#include "tests/app/support/box_test_support.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace torvelina::e2e {

namespace {

// Opens the box for the length of one callback, for reading as well as writing. The reference
// passed to `write` must not be kept, because the box is closed right after. Adapters are
// registered before the box is opened.
template <class Write>
void withBox(const TestHome& home, const QString& name, Write write) {
    QDir().mkpath(home.storageFolder());
    store::RecordStore records(home.storageFolder());
    testing::registerApplicationAdapters(records);
    auto box = records.openBox(name);
    // A failed assertion leaves this helper alone, not the caller: a reading method then returns
    // its empty result with the failure recorded. An assertion inside a callback likewise ends
    // just the callback, so the box still gets closed.
    ASSERT_TRUE(box.ok()) << box.errorMessage();
    write(*box.value());
    ASSERT_TRUE(records.closeBox(name).ok());
}

}  // namespace

void ProgramData::addLibraryTrack(const QString& path, const QString& title, int durationSeconds) const {
    withBox(home_, QStringLiteral("tracks"), [&](store::RecordBox& raw) {
        // The typed box wants shared ownership, but `raw` belongs to the record store. The empty
        // deleter lets the pointer go without destroying the box, and the typed box must not
        // outlive this callback. The other methods wrap `raw` the same way.
        store::Box<library::TrackModel> tracks(
            std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        auto model = std::make_shared<library::TrackModel>();
        model->id = path;
        model->title = title;
        model->artist = QStringLiteral("Test artist");
        model->album = QStringLiteral("Test album");
        model->filePath = path;
        model->durationInSeconds = durationSeconds;
        ASSERT_TRUE(tracks.put(store::BoxKey(path), model).ok());
    });
}

void ProgramData::addLibraryTrack(const library::TrackModel& model) const {
    withBox(home_, QStringLiteral("tracks"), [&](store::RecordBox& raw) {
        store::Box<library::TrackModel> tracks(
            std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        // The key comes from the model's own id, so two models with one id share a key.
        ASSERT_TRUE(tracks.put(store::BoxKey(model.id), std::make_shared<library::TrackModel>(model)).ok());
    });
}

void ProgramData::addAlarm(const alarm::AlarmModel& alarm) const {
    withBox(home_, QStringLiteral("alarms"), [&](store::RecordBox& raw) {
        store::Box<alarm::AlarmModel> alarms(std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        ASSERT_TRUE(alarms.put(store::BoxKey(alarm.id), std::make_shared<alarm::AlarmModel>(alarm)).ok());
    });
}

void ProgramData::addPlaylist(const library::PlaylistModel& playlist) const {
    withBox(home_, QStringLiteral("playlists"), [&](store::RecordBox& raw) {
        store::Box<library::PlaylistModel> playlists(std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        ASSERT_TRUE(playlists.put(store::BoxKey(playlist.id), std::make_shared<library::PlaylistModel>(playlist)).ok());
    });
}

QList<alarm::AlarmModel> ProgramData::alarms() const {
    QList<alarm::AlarmModel> out;
    withBox(home_, QStringLiteral("alarms"), [&](store::RecordBox& raw) {
        store::Box<alarm::AlarmModel> alarms(std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        // Models are copied out by value, as the box is closed by the time the list is returned.
        for (const auto& alarm : alarms.values()) out << *alarm;
    });
    return out;
}

std::optional<audio_dna::HearingProfile> ProgramData::hearingProfile() const {
    std::optional<audio_dna::HearingProfile> out;
    withBox(home_, QStringLiteral("hearing_profiles"), [&](store::RecordBox& raw) {
        store::Box<audio_dna::HearingProfileModel> profiles(
            std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        const auto stored = profiles.get(store::BoxKey(QStringLiteral("sound_profile_v2")));
        // Neither a missing record nor a null one is a test failure; both give an empty optional.
        if (!stored || !*stored) return;
        auto profile = (*stored)->toEntity();
        ASSERT_TRUE(profile.ok()) << profile.errorMessage();
        out = profile.value();
    });
    return out;
}

void ProgramData::storeHearingProfile(const std::map<int, double>& leftDb,
                                      const std::map<int, double>& rightDb) const {
    auto curve = [](const std::map<int, double>& points) {
        store::RecordValue::Map map;
        // The map iterates by rising frequency, so the points are stored in that order. A point
        // {1000, -2.5} becomes the integer key 1000 with the value -2.5.
        for (const auto& [hz, db] : points)
            map.push_back({store::RecordValue(std::int64_t(hz)), store::RecordValue(db)});
        return map;
    };
    withBox(home_, QStringLiteral("hearing_profiles"), [&](store::RecordBox& raw) {
        store::Box<audio_dna::HearingProfileModel> profiles(
            std::shared_ptr<store::RecordBox>(&raw, [](store::RecordBox*) {}));
        auto profile = std::make_shared<audio_dna::HearingProfileModel>();
        profile->id = QStringLiteral("1765700000000");
        profile->leftFix = curve(leftDb);
        profile->rightFix = curve(rightDb);
        profile->hearingScore = 1.0;
        // The key differs from the record's id. `hearingProfile` looks the record up by this key,
        // so the string must stay the same in both methods.
        ASSERT_TRUE(profiles.put(store::BoxKey(QStringLiteral("sound_profile_v2")), profile).ok());
    });
}

void ProgramData::savePlayback(const QStringList& trackIds, int currentIndex, std::int64_t positionMs,
                               bool playOnLaunch) const {
    QDir().mkpath(home_.supportDirectory());
    auto stored = preferences();
    ASSERT_TRUE(stored->setString(
        prefs::playerTrackIds.key(),
        QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(trackIds)).toJson(QJsonDocument::Compact))));
    ASSERT_TRUE(stored->setInt(prefs::playerCurrentIndex.key(), currentIndex));
    // The id is taken from the queue so that it agrees with the index: ids a and b with index 1
    // store b. An index outside the queue gives an empty string instead of a crash, while the
    // index itself is stored as given.
    ASSERT_TRUE(stored->setString(prefs::playerCurrentTrackId.key(), trackIds.value(currentIndex)));
    ASSERT_TRUE(stored->setInt(prefs::playerLastPosition.key(), positionMs));
    ASSERT_TRUE(stored->setBool(prefs::playOnLaunch.key(), playOnLaunch));
}

QString ProgramData::equalizerFolder() const {
    return home_.dataHome() + QStringLiteral("/TORVELINA AUDIO/presets/eq");
}

void ProgramData::storeEqualizer(const eq::EqDocument& document) const {
    const eq::EqPresetFiles files(equalizerFolder(), std::make_shared<eq::PosixPresetFileSystem>());
    (void)files.save(document, utcNow()).value();  // a failure stops the test with its text
}

std::shared_ptr<PreferencesStore> ProgramData::preferences() const {
    return PreferencesStore::load(home_.preferencesFile());
}

QString ProgramData::boxFile(const QString& name) const {
    // For `tracks` this gives the storage folder, a slash, then "tracks" and the store's data
    // extension; the file need not exist.
    return home_.storageFolder() + QLatin1Char('/') + name + QLatin1String(store::BoxFiles::kDataExtension);
}

}  // namespace torvelina::e2e
