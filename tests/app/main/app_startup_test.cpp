/*
 * Runs the whole application start-up against a temporary folder and checks what it leaves on
 * disk, in the provider container and in the log. A test first seeds box files or a preferences
 * file, then calls start(), which runs the start-up with a fixed clock and replaceable file
 * operations and keeps the root widget alive. The result is either the player's root view or an
 * error screen. Several cases damage or lock a box, to show that the user's data is set aside or
 * left alone rather than lost. Log output and language are shared by the process, so the fixture
 * resets them around each test.
 */
#include "app/main/app_startup.h"

#include "app/app/startup_error_app.h"
#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/storage/crc32.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/core/storage/storage_notices.h"
#include "app/features/alarm/data/foreground_alarm_service.h"
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"
#include "app/features/library/data/folder_art_first.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/main/media_backend_startup.h"
#include "tests/app/support/box_test_support.h"
#include "tests/app/support/recording_log_output.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace torvelina {
namespace {

using store::BoxFiles;
using store::BoxKey;

// Stands in for the clock, so the names of files set aside are predictable: a damaged file gets
// the suffix .broken-1765700000123.
constexpr std::int64_t kNow = 1765700000123;
// The player's first restore stores the volume; the settings section follows the active EQ
// surface, whose stores seed their two documents.
// In name order. The radio's own keys are left out: it writes them while the start-up goes on.
const QStringList kFirstRunKeys{"parametric_eq_document_v1", "player_full_volume_default_migrated_v1",
                                "player_volume", "simple_eq_document_v1"};

// These helpers read through the container that start-up returned, so a test sees the same boxes
// and preferences as the application. The references should not be used after the outcome is gone.
auto& tracksOf(const StartupOutcome& o) { return *o.container->read(library::trackBoxProvider); }
auto& playlistsOf(const StartupOutcome& o) { return *o.container->read(library::playlistBoxProvider); }
auto& hearingOf(const StartupOutcome& o) { return *o.container->read(audio_dna::hearingProfileBoxProvider); }
auto& alarmsOf(const StartupOutcome& o) { return *o.container->read(alarm::alarmBoxProvider); }
auto& preferencesOf(const StartupOutcome& o) { return *o.container->read(sharedPreferencesProvider); }
QStringList sortedKeysOf(const StartupOutcome& o) {
    QStringList keys = preferencesOf(o).keys();
    keys.removeIf([](const QString& key) { return key.startsWith(QLatin1String("radio_")); });
    keys.sort();
    return keys;
}

// Owns everything a start-up touches. Tests change env_ and the files under dir_ before calling
// start(), since the start-up reads them only then.
class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A start-up that got as far as the root view left its language in force for the process.
        L10n::resetToStartupStateForTests();
        // Kept so that TearDown can put it back; the log output is global, and later tests must
        // not write into this test's recorder.
        previousOutput_ = Log::output();
        Log::setOutput(log_);
        env_.directories.supportDirectory = dir_.path() + "/support";
        env_.directories.documentsDirectory = dir_.path() + "/documents";
        env_.nowMs = [] { return kNow; };
    }
    void TearDown() override {
        Log::setOutput(previousOutput_);
        // Has to happen here, while the temporary folder still exists; it is removed when the
        // fixture is destroyed.
        testing::keepBoxFilesAsFuzzSeeds(dir_.path());
        testing_support::keepFuzzSeedFiles("preferences_file", dir_.path().toStdString(),
                                           PreferencesStore::kFileName);
    }

    QString storage() const { return env_.directories.storageFolder(); }
    QString legacy() const { return env_.directories.legacyStorageFolder(); }
    QString boxFile(const QString& folder, const QString& name) const {
        return folder + "/" + name + BoxFiles::kDataExtension;
    }

    // Writes records into a box file of `folder` the way a previous run would have.
    void seedBox(const QString& folder, const QString& name,
                 const std::vector<store::RecordBox::KeyedValue>& records) {
        store::RecordStore seed(folder);
        testing::registerApplicationAdapters(seed);
        auto box = seed.openBox(name);
        ASSERT_TRUE(box.ok()) << box.errorMessage();
        ASSERT_TRUE(box.value()->putAll(records).ok());
        // Closing releases the box. Left open, it would look to the start-up like a box held by
        // another run and stop it. A failed assertion in here only leaves this helper, not the
        // test that called it.
        ASSERT_TRUE(seed.closeBox(name).ok());
    }

    StartupOutcome start() {
        StartupOutcome outcome = runApplicationStartup(env_);
        // The outcome carries a plain pointer, so the fixture takes ownership here. A second call
        // in the same test deletes the first root, and pointers into it become invalid.
        root_.reset(outcome.root);
        return outcome;
    }

    // Declared first and so destroyed last: the root widget, declared last, goes while the folder
    // is still there.
    QTemporaryDir dir_;
    StartupEnvironment env_;
    std::shared_ptr<testing::RecordingLogOutput> log_ = std::make_shared<testing::RecordingLogOutput>();
    std::shared_ptr<LogOutput> previousOutput_;
    std::unique_ptr<QWidget> root_;
};

QByteArray corruptFrame() {
    // A frame with a correct checksum but an unknown tag: the box cannot be read.
    QByteArray frame = QByteArray::fromHex("0C00000001016B13");
    // The checksum covers the eight bytes above and is appended low byte first: i = 0 adds bits 0
    // to 7, i = 1 adds bits 8 to 15. That makes a frame of 12 bytes. With a matching checksum the
    // reader gets as far as the tag, so the failure is the unknown typeId the tests below expect
    // and not a checksum mismatch.
    const std::uint32_t crc = store::crc32(reinterpret_cast<const unsigned char*>(frame.constData()), 8);
    for (int i = 0; i < 4; ++i) frame.append(char((crc >> (8 * i)) & 0xFF));
    return frame;
}

// Nothing is seeded, so this fixes the state of a fresh installation: box files on disk, empty
// boxes, the few preferences stored on a first run, and default settings.
TEST_F(AppStartupTest, AFirstStartCreatesTheStorageFolderAndFiveEmptyBoxes) {
    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
    ASSERT_NE(dynamic_cast<TorvelinaAudioApp*>(outcome.root), nullptr);
    for (const char* name : {"tracks", "hearing_profiles", "playlists", "alarms", "track_loudness"}) {
        EXPECT_TRUE(QFile::exists(boxFile(storage(), name))) << name;
    }
    EXPECT_TRUE(tracksOf(outcome).isEmpty());
    EXPECT_TRUE(hearingOf(outcome).isEmpty());
    EXPECT_TRUE(playlistsOf(outcome).isEmpty());
    EXPECT_TRUE(alarmsOf(outcome).isEmpty());
    EXPECT_EQ(sortedKeysOf(outcome), kFirstRunKeys);
    // The loudness box is reached through the record store by name, not through a provider of its
    // own as the other four are.
    EXPECT_NE(outcome.container->read(library::recordStoreProvider)->box("track_loudness"), nullptr);
    EXPECT_FALSE(library::folderArtFirst());
    // 32 × 1024 × 1024 bytes.
    EXPECT_EQ(configuredMediaBackendSettings().bufferSizeBytes, 33554432);
}

// Start-up is not run here. These providers have no usable default, so reading one from a plain
// container throws until start-up overrides it with an opened box or store.
TEST_F(AppStartupTest, ProvidersWithoutStartUpValuesFailWithTheirTexts) {
    ProviderContainer empty;
    try {
        empty.read(library::trackBoxProvider);
        // Reached only if the read returns, which would mean the provider had quietly supplied a
        // value.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "trackBoxProvider должен быть переопределен");
    }
    EXPECT_THROW(empty.read(library::playlistBoxProvider), std::logic_error);
    EXPECT_THROW(empty.read(audio_dna::hearingProfileBoxProvider), std::logic_error);
    EXPECT_THROW(empty.read(alarm::alarmBoxProvider), std::logic_error);
    EXPECT_THROW(empty.read(sharedPreferencesProvider), std::logic_error);
}

TEST_F(AppStartupTest, TheLegacyCopyBringsMissingBoxesAndNeverOverwrites) {
    ASSERT_TRUE(QDir().mkpath(legacy() + "/sub"));
    ASSERT_TRUE(QDir().mkpath(storage()));
    // Tracks exist only in the legacy folder and playlists in both, so one start shows a box being
    // copied and another being kept.
    seedBox(legacy(), "tracks",
            {{BoxKey("/m/a.flac"), store::RecordPtr(testing::sampleTrackModel("/m/a.flac"))}});
    seedBox(legacy(), "playlists", {});
    // Two files that must not be taken over: one that is not a box, and one with a box's name and
    // extension but inside a subfolder.
    ASSERT_TRUE(testing::writeFileBytes(legacy() + "/notes.txt", "x"));
    ASSERT_TRUE(testing::writeFileBytes(legacy() + "/sub/alarms" + BoxFiles::kDataExtension, "x"));
    // The storage folder already has its own playlists.
    playback::Playlist p;
    p.id = "p";
    p.name = "Kept";
    seedBox(storage(), "playlists",
            {{BoxKey("p"), store::RecordPtr(std::make_shared<library::PlaylistModel>(
                               library::PlaylistModel::fromEntity(p)))}});
    // Read after seeding and before the start, so the comparison below shows that the file was
    // neither replaced nor rewritten.
    const QByteArray storagePlaylists = testing::readFileBytes(boxFile(storage(), "playlists"));

    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
    EXPECT_TRUE(tracksOf(outcome).containsKey(BoxKey("/m/a.flac")));
    EXPECT_TRUE(playlistsOf(outcome).containsKey(BoxKey("p")));
    EXPECT_EQ(testing::readFileBytes(boxFile(storage(), "playlists")), storagePlaylists);
    // The legacy file is copied, not moved, so it is still in place afterwards.
    EXPECT_TRUE(QFile::exists(boxFile(legacy(), "tracks")));
    EXPECT_FALSE(QFile::exists(storage() + "/notes.txt"));
    EXPECT_TRUE(alarmsOf(outcome).isEmpty());
}

// Seeds three readable boxes next to one unreadable one. Start-up must go on with an empty
// playlists box, keep the damaged bytes under a new name, and leave the records of the others as
// they were.
TEST_F(AppStartupTest, ACorruptPlaylistsBoxIsSetAsideAndTheOtherBoxesKeepTheirRecords) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    seedBox(storage(), "tracks",
            {{BoxKey("/m/a.flac"), store::RecordPtr(testing::sampleTrackModel("/m/a.flac"))}});
    // This box holds plain numbers, not model records, which is why it is read back below as a box
    // of doubles.
    seedBox(storage(), "track_loudness", {{BoxKey("/m/a.flac"), -7.5}});
    auto alarm = std::make_shared<alarm::AlarmModel>();
    alarm->id = "a1";
    alarm->label = "Wake";
    seedBox(storage(), "alarms", {{BoxKey("a1"), store::RecordPtr(alarm)}});
    ASSERT_TRUE(testing::writeFileBytes(boxFile(storage(), "playlists"), corruptFrame()));

    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
    EXPECT_TRUE(playlistsOf(outcome).isEmpty());
    // The suffix follows the full file name including its extension, so the file set aside no
    // longer ends like a box.
    const QString setAside = boxFile(storage(), "playlists") + ".broken-" + QString::number(kNow);
    EXPECT_EQ(testing::readFileBytes(setAside), corruptFrame());
    EXPECT_EQ(tracksOf(outcome).length(), 1U);
    EXPECT_EQ(alarmsOf(outcome).length(), 1U);
    EXPECT_EQ(store::Box<double>(outcome.container->read(library::recordStoreProvider)->box("track_loudness"))
                  .get(BoxKey("/m/a.flac")),
              -7.5);
    EXPECT_TRUE(
        log_->entries().join('\n').contains("Коробка playlists не читается — откладываю файл и пересоздаю"));
}

// A busy box must not be treated as a damaged one: setting it aside would pull the file away from
// the run that is using it. Start-up therefore ends in the error screen with the file's bytes and
// name untouched.
TEST_F(AppStartupTest, ABoxHeldByAnotherRunIsLeftAloneAndTheLogSaysSo) {
    seedBox(storage(), "playlists", {});
    const QByteArray before = testing::readFileBytes(boxFile(storage(), "playlists"));
    store::RecordStore other(storage());  // another run of the player holds the box
    testing::registerApplicationAdapters(other);
    // Stays open across the start below; that open box is what makes the start-up find it in use.
    ASSERT_TRUE(other.openBox("playlists").ok());

    const StartupOutcome outcome = start();
    EXPECT_NE(dynamic_cast<StartupErrorApp*>(outcome.root), nullptr);
    const QString log = log_->entries().join('\n');
    EXPECT_TRUE(
        log.contains("Коробка playlists занята другим запуском — файл остаётся на месте, запуск прерван"));
    EXPECT_FALSE(log.contains("откладываю файл и пересоздаю")) << "nothing is set aside or recreated";
    EXPECT_FALSE(QFileInfo::exists(boxFile(storage(), "playlists") + ".broken-" + QString::number(kNow)));
    EXPECT_EQ(testing::readFileBytes(boxFile(storage(), "playlists")), before);
    ASSERT_TRUE(other.closeBox("playlists").ok());
}

TEST_F(AppStartupTest, ABoxThatCannotBeRenamedIsCopiedAsideAndNeverDeleted) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    ASSERT_TRUE(testing::writeFileBytes(boxFile(storage(), "playlists"), corruptFrame()));
    // With rename refused, the start-up has to fall back to its copy operation, which is left as
    // it was. The result looks the same from outside: the damaged bytes under the .broken name and
    // an empty playlists box.
    env_.fileOps.rename = [](const QString&, const QString&) { return false; };
    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
    EXPECT_EQ(testing::readFileBytes(boxFile(storage(), "playlists") + ".broken-" + QString::number(kNow)),
              corruptFrame());
    EXPECT_TRUE(playlistsOf(outcome).isEmpty());
}

// Neither rename nor copy works, so there is no way to keep the damaged bytes elsewhere. Creating
// a fresh box would then destroy the only copy, so start-up stops and shows the read error
// instead.
TEST_F(AppStartupTest, ABoxThatCannotBeSetAsideStaysAndTheErrorScreenShowsWhy) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    ASSERT_TRUE(testing::writeFileBytes(boxFile(storage(), "playlists"), corruptFrame()));
    env_.fileOps.rename = [](const QString&, const QString&) { return false; };
    env_.fileOps.copy = [](const QString&, const QString&) { return false; };
    const StartupOutcome outcome = start();
    auto* error = dynamic_cast<StartupErrorApp*>(outcome.root);
    ASSERT_NE(error, nullptr);
    // The number is the last byte of corruptFrame(), 0x13, written in decimal.
    const QString expected = "Cannot read, unknown typeId: 19. Did you forget to register an adapter?";
    EXPECT_EQ(error->message(), expected);
    EXPECT_EQ(error->findChild<QLabel*>("startupErrorMessage")->text(), expected);
    // In the language start-up chose for the user (here the system's).
    EXPECT_EQ(error->findChild<QLabel*>("startupErrorTitle")->text(), L10n::current().startupError());
    EXPECT_EQ(testing::readFileBytes(boxFile(storage(), "playlists")), corruptFrame());
    EXPECT_TRUE(log_->entries().join('\n').contains("Критическая ошибка инициализации: " + expected));
    EXPECT_TRUE(log_->entries().join('\n').contains("Не удалось отложить битую коробку playlists"));
}

// A library large enough to be read while the window is built.
std::vector<store::RecordBox::KeyedValue> manyTracks(int count) {
    std::vector<store::RecordBox::KeyedValue> records;
    for (int i = 0; i < count; ++i) {
        // Integer division puts twelve tracks in an album: i = 7 is track 7 of album 0, and i = 12
        // is track 12 of album 1. The track number is not reset per album, so every id is
        // different.
        const QString id =
            QStringLiteral("/music/a rather long folder name/album %1/track %2.flac").arg(i / 12).arg(i);
        records.emplace_back(BoxKey(id), store::RecordPtr(testing::sampleTrackModel(id)));
    }
    return records;
}

// Start-up may return before a library of this size has been read. The first access through the
// provider must still give all records, not however many have been read by then.
TEST_F(AppStartupTest, ALargeLibraryIsReadWhileTheWindowIsBuiltAndIsWholeWhenFirstAskedFor) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    seedBox(storage(), "tracks", manyTracks(6000));
    // Guards the point of the test: 1 << 20 is 1048576 bytes, so 6000 records need about 175 bytes
    // each. If records became smaller, the test would fail here instead of quietly taking the path
    // for small boxes.
    ASSERT_GE(QFileInfo(boxFile(storage(), "tracks")).size(), 1 << 20) << "large enough to be read aside";
    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
    EXPECT_EQ(tracksOf(outcome).length(), 6000U);
    EXPECT_TRUE(
        tracksOf(outcome).get(BoxKey("/music/a rather long folder name/album 0/track 7.flac")).has_value());
    EXPECT_TRUE(outcome.container->read(storageNoticesProvider).isEmpty());
}

// Reading may go on beside the window, but whether the box is in use must be known before it: the
// root is already the error screen, not a player that breaks later.
TEST_F(AppStartupTest, ALargeLibraryHeldByAnotherRunStillStopsStartUpBeforeTheWindow) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    seedBox(storage(), "tracks", manyTracks(6000));
    store::RecordStore other(storage());
    testing::registerApplicationAdapters(other);
    ASSERT_TRUE(other.openBox("tracks").ok());
    const StartupOutcome outcome = start();
    EXPECT_NE(dynamic_cast<StartupErrorApp*>(outcome.root), nullptr);
    EXPECT_TRUE(log_->entries().join('\n').contains("Коробка tracks занята другим запуском"));
    ASSERT_TRUE(other.closeBox("tracks").ok());
}

// Here the damage is discovered too late to stop the start-up, so the result is the normal root
// view with an error screen placed inside it. Until the end, the library file must keep exactly
// the bytes written below.
TEST_F(AppStartupTest, ALargeLibraryFoundUnreadableAfterTheWindowIsUpShowsWhyAndIsLeftAsItIs) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    seedBox(storage(), "tracks", manyTracks(6000));
    const QString file = boxFile(storage(), "tracks");
    QByteArray bytes = testing::readFileBytes(file);
    // The bad frame follows 6000 good ones, so the file is still large enough to be read aside,
    // and the fault lies at its very end.
    bytes += corruptFrame();
    ASSERT_TRUE(testing::writeFileBytes(file, bytes));
    // Both ways of setting the file aside are refused, which leaves showing the error as the only
    // outcome.
    env_.fileOps.rename = [](const QString&, const QString&) { return false; };
    env_.fileOps.copy = [](const QString&, const QString&) { return false; };

    const StartupOutcome outcome = start();
    auto* app = dynamic_cast<TorvelinaAudioApp*>(outcome.root);
    ASSERT_NE(app, nullptr) << "no page of the first frame waits for the library";
    EXPECT_TRUE(tracksOf(outcome).isEmpty()) << "its readers get an empty stand-in";
    // The error screen is added from the event loop after start() has returned, so the test has to
    // let events run before looking for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->findChild<StartupErrorApp*>() != nullptr; }));
    const QString expected = "Cannot read, unknown typeId: 19. Did you forget to register an adapter?";
    EXPECT_EQ(app->findChild<StartupErrorApp*>()->message(), expected);
    // Asks whether the pages would be visible if the root were shown; a plain visibility check
    // would be false at this point in any case, because the window is not shown yet.
    EXPECT_FALSE(app->navigator().isVisibleTo(app)) << "the error stands over every page";
    app->resize(960, 640);
    app->show();
    auto* error = app->findChild<StartupErrorApp*>();
    // The colours are read only once the window is on screen, with its final size and styling
    // applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app));
    EXPECT_EQ(error->grab().toImage().pixelColor(2, 2), QColor(Qt::black))
        << "its own page, not the pages' colours";
    EXPECT_EQ(error->findChild<QLabel*>("startupErrorMessage")->palette().color(QPalette::WindowText),
              QColor(Qt::white));
    ASSERT_TRUE(tracksOf(outcome).put(BoxKey("/m/new.flac"), testing::sampleTrackModel("/m/new.flac")).ok());
    EXPECT_EQ(testing::readFileBytes(file), bytes) << "nothing reaches the user's file";
    EXPECT_TRUE(log_->entries().join('\n').contains("Критическая ошибка инициализации: " + expected));
}

// Preferences are treated like a damaged box: the unreadable text is kept under a .broken name
// with the same clock value, and the start goes on with the keys of a first run.
TEST_F(AppStartupTest, ADamagedPreferencesFileDoesNotStopStartUp) {
    ASSERT_TRUE(QDir().mkpath(env_.directories.supportDirectory));
    const QString prefs = env_.directories.supportDirectory + "/" + PreferencesStore::kFileName;
    ASSERT_TRUE(testing::writeFileBytes(prefs, "{not json"));
    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty()) << outcome.errorText.toStdString();
    EXPECT_EQ(sortedKeysOf(outcome), kFirstRunKeys);
    EXPECT_EQ(testing::readFileBytes(prefs + ".broken-" + QString::number(kNow)), QByteArray("{not json"));
}

TEST_F(AppStartupTest, TheFolderArtPreferenceSetsTheProcessWideFlag) {
    ASSERT_TRUE(QDir().mkpath(env_.directories.supportDirectory));
    // The stored key carries a prefix in front of the preference's name; the file is written by
    // hand here, so the prefix has to be spelled out.
    ASSERT_TRUE(testing::writeFileBytes(env_.directories.supportDirectory + "/" + PreferencesStore::kFileName,
                                        R"({"torvapp.library_folder_art_first":true})"));
    start();
    EXPECT_TRUE(library::folderArtFirst());
    // The flag belongs to the process and not to the container, so it would otherwise stay on for
    // the tests that follow.
    library::setFolderArtFirst(false);
}

// Both alarms are enabled and get scheduled. Only the one-time alarm is switched off in its box
// after ringing, so that it does not ring again after the next start.
TEST_F(AppStartupTest, AOneTimeAlarmThatRangIsStoredDisabledAndARepeatingOneStaysOn) {
    ASSERT_TRUE(QDir().mkpath(storage()));
    auto once = std::make_shared<alarm::AlarmModel>();
    once->id = "once";
    once->label = "Once";
    // Copied from the first alarm and then given its own id and all seven days, so the two differ
    // only in those fields.
    auto daily = std::make_shared<alarm::AlarmModel>(*once);
    daily->id = "daily";
    daily->repeatDays = {0, 1, 2, 3, 4, 5, 6};
    seedBox(storage(), "alarms",
            {{BoxKey("once"), store::RecordPtr(once)}, {BoxKey("daily"), store::RecordPtr(daily)}});

    const StartupOutcome outcome = start();
    ASSERT_TRUE(outcome.errorText.isEmpty());
    auto& service = *outcome.container->read(alarm::foregroundAlarmServiceProvider);
    EXPECT_EQ(service.scheduledCount(), 2);
    EXPECT_TRUE(log_->entries().join('\n').contains("Foreground alarms initialized: 2"));
    // What the service calls once a one-time alarm rings: start-up's switch-off in the box. The
    // repeating alarm never goes to it.
    ASSERT_TRUE(service.oneShotFired());
    // The callback returns a task, which runTask drives to its end, so the box is already updated
    // when it is read below.
    EXPECT_TRUE(testing_support::runTask(service.oneShotFired()(*once)).ok());
    auto& alarms = alarmsOf(outcome);
    // Two dereferences: get() gives an optional, and the value in it is a pointer to the record.
    EXPECT_FALSE((*alarms.get(BoxKey("once")))->isEnabled);
    EXPECT_TRUE((*alarms.get(BoxKey("daily")))->isEnabled);
}

}  // namespace
}  // namespace torvelina

namespace torvelina {
namespace {

// Shows how the three folders derive from the environment: support files from XDG_DATA_HOME, and
// the legacy folder from Documents under HOME.
TEST(AppDirectories, FollowTheXdgDataAndDocumentsFolders) {
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("HOME");
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    // Qt reads a user's own choice of documents folder from a file in the config folder. Pointing
    // it at an empty place keeps that choice from replacing HOME/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    // The paths are worked out here and kept in the result, so the environment can be put back at
    // once, before the checks.
    const AppDirectories dirs = AppDirectories::standard();
    qputenv("HOME", previousHome);
    qputenv("XDG_DATA_HOME", previousData);
    qputenv("XDG_CONFIG_HOME", previousConfig);
    EXPECT_EQ(dirs.supportDirectory, home.path() + "/data/torvelina-audio");
    EXPECT_EQ(dirs.storageFolder(), home.path() + "/data/torvelina-audio/TorvelinaAudio");
    EXPECT_EQ(dirs.legacyStorageFolder(), home.path() + "/Documents/TorvelinaAudio");
}

}  // namespace
}  // namespace torvelina
