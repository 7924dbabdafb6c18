#pragma once
// Helpers shared by the screen tests: a preferences store in a temporary folder and a container
// holding what start-up hands the root view: the preferences, the boxes, an alarm service without
// a player or timers of the event loop, and an engine channel with no host behind it (its calls
// go unanswered, as start-up's would without a host).

#include "app/core/storage/app_directories_provider.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "tests/support/quiet_alarm_service.h"
#include "platform/state/provider_container.h"
#include "tests/app/support/box_test_support.h"

#include <QTemporaryDir>

#include <memory>

namespace torvelina::testing {

struct TempPreferences {
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store =
        PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    std::shared_ptr<toolkit::BinaryMessenger> messenger = std::make_shared<toolkit::BinaryMessenger>();
    std::shared_ptr<store::RecordStore> records = openRecords();
    std::shared_ptr<alarm::ForegroundAlarmService> alarmService = testing_support::quietAlarmService();

    // A fresh store over the same file, as the next start would read it.
    std::shared_ptr<PreferencesStore> reload() const {
        return PreferencesStore::load(dir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    }

    // A container as start-up hands it over, with this store as the preferences.
    std::shared_ptr<ProviderContainer> container() const {
        return std::make_shared<ProviderContainer>(overrides());
    }

    // What start-up hands over, for a test that adds overrides of its own.
    std::vector<Override> overrides() const {
        return std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(store),
            library::recordStoreProvider.overrideWithValue(records),
            library::trackBoxProvider.overrideWithValue(
                std::make_shared<store::Box<library::TrackModel>>(records->box(QStringLiteral("tracks")))),
            library::playlistBoxProvider.overrideWithValue(
                std::make_shared<store::Box<library::PlaylistModel>>(
                    records->box(QStringLiteral("playlists")))),
            appDirectoriesProvider.overrideWithValue(AppDirectories{
                dir.filePath(QStringLiteral("support")), dir.filePath(QStringLiteral("documents"))}),
            audio_dna::hearingProfileBoxProvider.overrideWithValue(
                std::make_shared<store::Box<audio_dna::HearingProfileModel>>(
                    records->box(QStringLiteral("hearing_profiles")))),
            native_audio::audioEngineBridgeProvider.overrideWithValue(
                std::make_shared<const native_audio::AudioEngineBridge>(*messenger)),
            alarm::alarmBoxProvider.overrideWithValue(
                std::make_shared<store::Box<alarm::AlarmModel>>(records->box(QStringLiteral("alarms")))),
            alarm::foregroundAlarmServiceProvider.overrideWithValue(alarmService),
        };
    }

private:
    std::shared_ptr<store::RecordStore> openRecords() const {
        auto opened = std::make_shared<store::RecordStore>(dir.filePath(QStringLiteral("boxes")));
        registerApplicationAdapters(*opened);
        (void)opened->openBox(QStringLiteral("tracks"));
        (void)opened->openBox(QStringLiteral("hearing_profiles"));
        (void)opened->openBox(QStringLiteral("playlists"));
        (void)opened->openBox(QStringLiteral("alarms"));
        return opened;
    }
};

}  // namespace torvelina::testing
