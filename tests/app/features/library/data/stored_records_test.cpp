/*
 * Checks that records written to disk by one store are read correctly by another. Most tests write
 * in an inner block, let that store go out of scope, then open a second store on the same folder,
 * so the values come from the files and not from memory. Two hand-made adapters write shortened
 * track records in place of the application's own. Models convert to and from playback entities,
 * and the tests separate failures at opening from failures at conversion.
 */
#include "app/core/storage/typed_box.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina::library {
namespace {

using store::BoxKey;
using store::FieldListWriter;
using store::RecordStore;

// What an older version wrote: the first nine fields only.
class NineFieldTrackAdapter : public store::RecordTypeAdapter<TrackModel> {
public:
    // The id ties these records to the application's track adapter, which reads them later from
    // the same folder. With another id the compatibility tests would not reach that adapter.
    int typeId() const override { return 0; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const TrackModel& m) const override {
        // The count given here has to match the fields that follow, 0 to 8.
        FieldListWriter fields(writer, 9);
        TORVELINA_TRY(fields.field(0, m.id));
        TORVELINA_TRY(fields.field(1, m.title));
        TORVELINA_TRY(fields.field(2, m.artist));
        TORVELINA_TRY(fields.field(3, m.album));
        TORVELINA_TRY(fields.field(4, m.filePath));
        TORVELINA_TRY(fields.field(5, m.durationInSeconds));
        // Written as an explicit null, so the field is present but has no value.
        TORVELINA_TRY(fields.field(6, store::RecordValue()));
        // Genre and year are dereferenced without a check, so this adapter needs a model in which
        // both are set.
        TORVELINA_TRY(fields.field(7, *m.genre));
        TORVELINA_TRY(fields.field(8, *m.year));
        return {};
    }
    // The tests only write with this adapter, into boxes that are new and hold no records to
    // decode, so a null model is enough.
    Result<std::shared_ptr<const TrackModel>> readRecord(store::RecordReader&) const override {
        return std::shared_ptr<const TrackModel>();
    }
};

// A record that lacks a required field.
class MissingDurationAdapter : public NineFieldTrackAdapter {
protected:
    Result<void> writeRecord(store::RecordWriter& writer, const TrackModel& m) const override {
        // Stops after field 4, so field 5, the duration, is absent. The type id is inherited,
        // which makes the record look like any other track to the reader.
        FieldListWriter fields(writer, 5);
        TORVELINA_TRY(fields.field(0, m.id));
        TORVELINA_TRY(fields.field(1, m.title));
        TORVELINA_TRY(fields.field(2, m.artist));
        TORVELINA_TRY(fields.field(3, m.album));
        TORVELINA_TRY(fields.field(4, m.filePath));
        return {};
    }
};

class StoredRecordsTest : public ::testing::Test {
protected:
    // Runs while dir_ still exists, since the folder is removed only when the fixture is
    // destroyed.
    void TearDown() override { testing::keepBoxFilesAsFuzzSeeds(dir_.path()); }
    // Each call gives a separate store on the same folder with the application's adapters
    // registered, so a second store sees only what the first one wrote to disk.
    std::unique_ptr<RecordStore> makeStore() {
        auto s = std::make_unique<RecordStore>(dir_.path());
        testing::registerApplicationAdapters(*s);
        return s;
    }
    QTemporaryDir dir_;
};

TEST_F(StoredRecordsTest, AnOldNineFieldTrackRecordReadsWithNulls) {
    {
        // This store gets the short adapter alone, not the application's set, so the record is
        // written in the nine-field form.
        RecordStore old(dir_.path());
        old.registerAdapter(std::make_shared<NineFieldTrackAdapter>());
        auto box = old.openBox("tracks").value();
        ASSERT_TRUE(
            box->put(BoxKey("/m/a.flac"), store::RecordPtr(testing::sampleTrackModel("/m/a.flac"))).ok());
    }
    auto store = makeStore();
    store::Box<TrackModel> box(store->openBox("tracks").value());
    auto read = box.get(BoxKey("/m/a.flac"));
    ASSERT_TRUE(read.has_value());
    const TrackModel& m = **read;
    EXPECT_EQ(m.title, QStringLiteral("Song"));
    EXPECT_EQ(m.genre, QStringLiteral("Jazz"));
    EXPECT_EQ(m.year, 1999);
    // Fields that are absent or null read as empty optionals, so a shorter record still opens.
    EXPECT_FALSE(m.discNumber || m.trackNumber || m.cueStartMs || m.cueEndMs || m.albumArtPath);
}

TEST_F(StoredRecordsTest, ARecordWithoutARequiredFieldFailsTheOpen) {
    {
        RecordStore old(dir_.path());
        old.registerAdapter(std::make_shared<MissingDurationAdapter>());
        ASSERT_TRUE(old.openBox("tracks")
                        .value()
                        ->put(BoxKey("x"), store::RecordPtr(testing::sampleTrackModel("x")))
                        .ok());
    }
    auto store = makeStore();
    // Records are decoded while the box is opened, so one bad record makes the open itself fail,
    // before any get. The absent duration is reported as field 5 not being an integer.
    auto opened = store->openBox("tracks");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.errorMessage(), "TrackModel: field 5 is not an integer.");
}

TEST_F(StoredRecordsTest, ALibraryTrackStoredAndReadBackIsEqualButLosesItsAddedDate) {
    playback::Track track;
    // The path is also the box key, so its non-ASCII characters must survive both as a key and as
    // a field.
    track.id = track.filePath = QStringLiteral("/music/Ölbaum/01 – Intro.flac");
    track.title = QStringLiteral("Intro");
    track.artist = QStringLiteral("Band");
    track.album = QStringLiteral("Album");
    track.durationInSeconds = 61;
    track.discNumber = 1;
    track.trackNumber = 3;
    track.cueStartMs = 1000;
    track.addedAt = QDateTime::currentDateTime();
    {
        auto store = makeStore();
        store::Box<TrackModel> box(store->openBox("tracks").value());
        ASSERT_TRUE(
            box.put(BoxKey(track.id), std::make_shared<const TrackModel>(TrackModel::fromEntity(track)))
                .ok());
    }
    auto store = makeStore();
    store::Box<TrackModel> box(store->openBox("tracks").value());
    const playback::Track back = (*box.get(BoxKey(track.id)))->toEntity();
    // Equality holds although track has an added date and back has none, so the comparison does
    // not take addedAt into account. The next line therefore checks the loss on its own.
    EXPECT_EQ(back, track);
    EXPECT_FALSE(back.addedAt.has_value());
}

TEST_F(StoredRecordsTest, APlaylistKeepsMillisecondsAndItsUtcFlag) {
    playback::Playlist p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Mix");
    // The repeated "a" is deliberate: the list must keep both its order and its duplicates.
    p.trackIds = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")};
    p.createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC);
    // Local time here, against UTC above, so both kinds are stored. The 123 and 7 milliseconds
    // would be lost if times were cut to seconds.
    p.updatedAt = QDateTime(QDate(2024, 5, 2), QTime(11, 30, 0, 7));
    p.coverPath = QStringLiteral("/covers/mix.jpg");
    {
        auto store = makeStore();
        store::Box<PlaylistModel> box(store->openBox("playlists").value());
        ASSERT_TRUE(
            box.put(BoxKey(p.id), std::make_shared<const PlaylistModel>(PlaylistModel::fromEntity(p))).ok());
    }
    auto store = makeStore();
    store::Box<PlaylistModel> box(store->openBox("playlists").value());
    auto back = (*box.get(BoxKey(p.id)))->toEntity();
    // Unlike a track, a playlist converts to a Result, because its stored list may hold values
    // that are not strings.
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), p);
    // QDateTime compares moments in time, so the equality above would pass even if the UTC flag
    // were lost.
    EXPECT_EQ(back.value().createdAt.timeSpec(), Qt::UTC);
}

TEST_F(StoredRecordsTest, APlaylistWhoseListHoldsOtherValuesReadsButCannotBecomeAPlaylist) {
    PlaylistModel m;
    m.id = QStringLiteral("odd");
    m.name = QStringLiteral("Odd");
    // The second element is a number where a track id is expected. The model can hold it because
    // its list is untyped.
    m.trackIds = store::RecordValue::List{store::RecordValue("a"), store::RecordValue(3)};
    {
        auto store = makeStore();
        ASSERT_TRUE(store->openBox("playlists")
                        .value()
                        ->put(BoxKey(m.id), store::RecordPtr(std::make_shared<PlaylistModel>(m)))
                        .ok());
    }
    auto store = makeStore();
    store::Box<PlaylistModel> box(store->openBox("playlists").value());
    // The box opens and counts the record, so the odd element does no harm at reading. Only
    // toEntity, which needs strings, reports the failure.
    ASSERT_EQ(box.length(), 1U);
    EXPECT_FALSE((*box.get(BoxKey("odd")))->toEntity().ok());
}

TEST_F(StoredRecordsTest, HearingProfilesRoundTripWithTheirTestResults) {
    auto profile = std::make_shared<audio_dna::HearingProfileModel>();
    profile->id = QStringLiteral("sound_profile_v2");
    profile->createdAt = {1700000000000, true, false};
    profile->updatedAt = {1700000001000, true, false};
    // Two results with default values; only the first is filled in below, and the second shows
    // that an untouched entry is stored too.
    profile->left = {{}, {}};
    profile->left[0].hz = 1000;
    profile->left[0].threshold = 0.125;
    profile->left[0].attempts = 3;
    profile->leftFix = {{store::RecordValue(1000), store::RecordValue(2.5)}};
    profile->hearingScore = 0.8;
    {
        auto store = makeStore();
        ASSERT_TRUE(store->openBox("hearing_profiles")
                        .value()
                        ->put(BoxKey(profile->id), store::RecordPtr(profile))
                        .ok());
    }
    auto store = makeStore();
    store::Box<audio_dna::HearingProfileModel> box(store->openBox("hearing_profiles").value());
    auto back = *box.get(BoxKey("sound_profile_v2"));
    // An ASSERT, because the next line reads index 0 and must not run on an empty list.
    ASSERT_EQ(back->left.size(), 2);
    EXPECT_EQ(back->left[0], profile->left[0]);
    EXPECT_TRUE(back->right.isEmpty());
    // The model still holds raw record values, so the gain is asked for as a double. The
    // dereference relies on it having been stored as one.
    EXPECT_EQ(*back->leftFix.at(0).value.get<double>(), 2.5);
    // An exact comparison of doubles: 0.8 has no exact binary form, so this passes only if the
    // stored value comes back without rounding.
    EXPECT_EQ(back->hearingScore, 0.8);
}

}  // namespace
}  // namespace torvelina::library
