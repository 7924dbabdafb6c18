#include "app/main/app_startup.h"

#include "app/app/startup_error_app.h"
#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/chosen_language_table.h"
#include "app/core/localization/l10n.h"
#include "app/core/logging/log.h"
#include "app/core/logging/zhurnal_na_disk.h"
#include "app/core/services/binary_messenger_provider.h"
#include "app/core/services/media_session_service.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/core/storage/storage_failure_reason.h"
#include "app/core/storage/storage_notices.h"
#include "app/features/alarm/data/fired_alarm_switch_off.h"
#include "app/features/alarm/data/foreground_alarm_service.h"
#include "app/features/alarm/data/mpv_alarm_player.h"
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/providers/foreground_alarm_service_provider.h"
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"
#include "app/features/cloud/data/http_range_source.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/library/data/folder_art_first.h"
#include "app/features/library/data/pamyat_papok.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/library/presentation/providers/library_track_lookup.h"
#include "app/features/library/presentation/providers/notification_art_provider.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "app/features/playback/presentation/providers/audio_engine_eq_native_engine.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/radio/presentation/providers/radio_player_access.h"
#include "app/features/radio/presentation/providers/station_format_facts.h"
#include "app/features/radio/presentation/providers/radio_relay_provider.h"
#include "app/features/playback/presentation/providers/player_eq_playback_link.h"
#include "app/features/window/data/window_mode_service.h"
#include "app/main/media_backend_startup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

#include <optional>
#include <stdexcept>
#include <string>

namespace torvelina {
namespace {

using store::Box;
using store::BoxFiles;
using store::RecordStore;

// Lives as long as the process: providers of any container may still hold the bridge over it.
toolkit::BinaryMessenger& unattachedMessenger() {
    static auto* messenger = new toolkit::BinaryMessenger();
    return *messenger;
}

QString boxFilePath(const QString& storageFolder, const QString& name) {
    return storageFolder + QLatin1Char('/') + name.toLower() + QLatin1String(BoxFiles::kDataExtension);
}

// Copies box files an older installation kept in the documents folder; a file already present
// in the storage folder is never overwritten.
void migrateLegacyFolder(const AppDirectories& dirs) {
    const QDir legacy(dirs.legacyStorageFolder());
    if (dirs.documentsDirectory.isEmpty() || !legacy.exists()) return;
    const QFileInfoList entries = legacy.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString extension = QLatin1Char('.') + entry.suffix().toLower();
        if (extension != QLatin1String(BoxFiles::kDataExtension) &&
            extension != QLatin1String(BoxFiles::kCompactionExtension)) {
            continue;
        }
        const QString target = dirs.storageFolder() + QLatin1Char('/') + entry.fileName();
        if (QFileInfo::exists(target)) continue;
        if (!QFile::copy(entry.absoluteFilePath(), target)) {
            Log::warning(QStringLiteral("Не удалось перенести файл коробки: ") + entry.absoluteFilePath(),
                         QStringLiteral("copy to ") + target + QStringLiteral(" failed"));
        }
    }
}

template <class T>
Result<std::shared_ptr<Box<T>>> openBoxOrRecreate(RecordStore& store, const QString& name,
                                                  const StartupEnvironment& env, QList<StorageNotice>& notices) {
    auto opened = store.openBox(name);
    if (opened) {
        if (const QString& copy = opened.value()->repairCopyPath(); !copy.isEmpty())
            notices.append({StorageNotice::Kind::repaired, opened.value()->dataFilePath(), copy});
        return std::make_shared<Box<T>>(opened.value());
    }

    // A box held by another running process is not damaged; its file stays as it is.
    if (opened.errorMessage().rfind(store::kBoxLockedPrefix, 0) == 0) {
        Log::error(QStringLiteral("Коробка ") + name +
                       QStringLiteral(" занята другим запуском — файл остаётся на месте, запуск прерван"),
                   QString::fromStdString(opened.errorMessage()));
        return opened.error();
    }
    // Nor is one the program may not open or read: an empty box in its place would hide the
    // user's records and a later save would write over nothing they can see. The error screen
    // names the file and the reason.
    if (opened.errorMessage().rfind(store::kBoxUnopenablePrefix, 0) == 0) {
        Log::error(QStringLiteral("Коробка ") + name +
                       QStringLiteral(" не открывается — файл остаётся на месте, запуск прерван"),
                   QString::fromStdString(opened.errorMessage()));
        const AppLocalizations& texts = L10n::current();
        const QString shown = texts.storageBoxUnopenable(boxFilePath(store.folder(), name),
                                                         storageFailureReason(opened.error(), texts));
        return Error{shown.toStdString(), opened.error().code, opened.error().reason};
    }
    Log::error(
        QStringLiteral("Коробка ") + name + QStringLiteral(" не читается — откладываю файл и пересоздаю"),
        QString::fromStdString(opened.errorMessage()));
    const QString path = boxFilePath(store.folder(), name);
    if (QFileInfo::exists(path)) {
        // The user's data is never deleted: when the file cannot be set aside it stays where it
        // is, the second open fails again and start-up shows why.
        auto setAside = setFileAside(path, env.nowMs(), env.fileOps);
        if (setAside) notices.append({StorageNotice::Kind::setAside, path, setAside.value()});
        if (!setAside) {
            Log::warning(QStringLiteral("Не удалось отложить битую коробку ") + name +
                             QStringLiteral(" — оставляю файл на месте"),
                         QString::fromStdString(setAside.errorMessage()));
        }
    }
    TORVELINA_TRY_ASSIGN(auto reopened, store.openBox(name));
    return std::make_shared<Box<T>>(std::move(reopened));
}

// The cover picture the media session announces for a file; the art cache lives as long as the
// resolver that holds it.
QCoro::Task<std::optional<QString>> resolveNotificationArt(std::shared_ptr<NotificationArt> art,
                                                           QString filePath,
                                                           std::optional<QString> fallback) {
    co_return co_await art->find(std::move(filePath), std::move(fallback));
}

// Where the alarm's built-in signal is copied for libmpv to open.
QString alarmCacheFolder(const AppDirectories& dirs) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) return cache + QStringLiteral("/torvelina-audio");
    return dirs.supportDirectory + QStringLiteral("/cache");
}

QCoro::Task<Result<void>> showWindowForAlarm(toolkit::BinaryMessenger* messenger) {
    const WindowModeService windowMode(messenger);
    co_return co_await windowMode.showAndFocus();
}

alarm::ForegroundAlarmService::Services alarmServices(const StartupEnvironment& env) {
    alarm::ForegroundAlarmService::Services services;
    services.makePlayer = [folder = alarmCacheFolder(env.directories)]() -> std::unique_ptr<alarm::AlarmPlayer> {
        return std::make_unique<alarm::MpvAlarmPlayer>(folder);
    };
    services.showWindow = [messenger = QPointer<toolkit::BinaryMessenger>(env.messenger)] {
        return showWindowForAlarm(messenger.data());
    };
    return services;
}

Result<std::shared_ptr<ProviderContainer>> startGuarded(const StartupEnvironment& env) {
    using Started = Result<std::shared_ptr<ProviderContainer>>;
    const AppDirectories& dirs = env.directories;
    if (dirs.supportDirectory.isEmpty()) return Started::failure("Папка данных приложения недоступна");
    const QString storage = dirs.storageFolder();
    if (!QDir().mkpath(storage))
        return Started::failure("Не удалось создать папку хранилища: " + storage.toStdString());

    migrateLegacyFolder(dirs);

    auto store = std::make_shared<RecordStore>(storage, env.nowMs);
    store->registerAdapter(std::make_shared<library::TrackModelAdapter>());
    store->registerAdapter(std::make_shared<audio_dna::HearingProfileModelAdapter>());
    store->registerAdapter(std::make_shared<audio_dna::FrequencyTestResultModelAdapter>());
    store->registerAdapter(std::make_shared<library::PlaylistModelAdapter>());
    store->registerAdapter(std::make_shared<alarm::AlarmCategoryAdapter>());
    store->registerAdapter(std::make_shared<alarm::AlarmModelAdapter>());

    // The preferences first: what start-up says, even on its error screen, is in the user's language.
    auto preferences = PreferencesStore::load(
        dirs.supportDirectory + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName), env.nowMs);
    L10n::sync(chosenLanguageTable(
        appLocalePreferenceFromStorage(preferences->getString(prefs::appLocalePreferenceV1.key())),
        QLocale::system().uiLanguages()));

    QList<StorageNotice> notices;
    // All five boxes are tried; the first failure stops start-up once every open has finished.
    auto tracks = openBoxOrRecreate<library::TrackModel>(*store, QStringLiteral("tracks"), env, notices);
    auto hearing =
        openBoxOrRecreate<audio_dna::HearingProfileModel>(*store, QStringLiteral("hearing_profiles"), env, notices);
    auto playlists = openBoxOrRecreate<library::PlaylistModel>(*store, QStringLiteral("playlists"), env, notices);
    auto alarms = openBoxOrRecreate<alarm::AlarmModel>(*store, QStringLiteral("alarms"), env, notices);
    auto loudness = openBoxOrRecreate<double>(*store, QStringLiteral("track_loudness"), env, notices);
    TORVELINA_TRY(tracks);
    TORVELINA_TRY(hearing);
    TORVELINA_TRY(playlists);
    TORVELINA_TRY(alarms);
    TORVELINA_TRY(loudness);

    std::shared_ptr<Box<alarm::AlarmModel>> alarmBox = alarms.value();
    alarm::ForegroundAlarmService::AlarmList storedAlarms;
    for (const auto& a : alarmBox->values()) storedAlarms.push_back(a);
    auto alarmService = std::make_shared<alarm::ForegroundAlarmService>(alarmServices(env));
    // A one-time alarm that rang is stored disabled.
    alarmService->initialize(storedAlarms, alarm::switchOffFiredAlarmIn(alarmBox));

    library::setFolderArtFirst(preferences->getBool(prefs::libraryFolderArtFirst.key()).value_or(false));
    library::PamyatPapok::attachStore(preferences);
    if (!preferences->setAsidePath().isEmpty())
        notices.append({StorageNotice::Kind::setAside, preferences->filePath(), preferences->setAsidePath()});

    std::vector<Override> overrides{
        library::trackBoxProvider.overrideWithValue(tracks.value()),
        audio_dna::hearingProfileBoxProvider.overrideWithValue(hearing.value()),
        library::playlistBoxProvider.overrideWithValue(playlists.value()),
        alarm::alarmBoxProvider.overrideWithValue(alarmBox),
        alarm::foregroundAlarmServiceProvider.overrideWithValue(alarmService),
        sharedPreferencesProvider.overrideWithValue(preferences),
        library::recordStoreProvider.overrideWithValue(store),
        appDirectoriesProvider.overrideWithValue(dirs),
        storageNoticesProvider.overrideWithValue(notices),
    };
    overrides.push_back(binaryMessengerProvider.overrideWithValue(env.messenger));
    // The native engine is reached over the host's engine channel. Without a host (the start-up
    // run alone, as screen tests do) its calls go to a channel end nobody answers.
    toolkit::BinaryMessenger& engineMessenger = env.messenger ? *env.messenger : unattachedMessenger();
    overrides.push_back(native_audio::audioEngineBridgeProvider.overrideWithValue(
        std::make_shared<const native_audio::AudioEngineBridge>(engineMessenger)));
    // The features below the player and the library reach them through what start-up hands in.
    overrides.push_back(playback::playerTrackLookupProvider.overrideWith(library::trackLookupFromBox));
    overrides.push_back(eqNativeEngineProvider.overrideWith([](Ref& ref) -> std::shared_ptr<EqNativeEngine> {
        auto engine = ref.watch(playback::audioEngineProvider);
        if (!engine) return nullptr;
        return std::make_shared<AudioEngineEqNativeEngine>(std::move(engine));
    }));
    overrides.push_back(eqHearingContourProvider.overrideWith([](Ref& ref) {
        auto engine = ref.watch(playback::audioEngineProvider);
        return engine ? engine->dirizEraEqBandsStream() : Stream<std::map<int, double>>();
    }));
    overrides.push_back(playback::nowPlayingStationFactsProvider.overrideWith(
        [](Ref& ref) { return radio::stationFactsFrom(ref.container()); }));
    overrides.push_back(playback::playerRadioAccessProvider.overrideWith(
        [](Ref& ref) -> std::shared_ptr<playback::PlayerRadioAccess> {
            return std::make_shared<radio::RadioPlayerAccess>(&ref.container());
        }));
    overrides.push_back(playback::remoteFileOpenerProvider.overrideWith([](Ref&) -> playback::RemoteFileOpener {
        return [](const QUrl& url) { return std::unique_ptr<audio::ByteRangeSource>(std::make_unique<cloud::HttpRangeSource>(url)); };
    }));
    overrides.push_back(eqPlaybackProvider.overrideWith(playback::playerEqPlaybackLink));
    return std::make_shared<ProviderContainer>(std::move(overrides));
}

}  // namespace

StartupEnvironment StartupEnvironment::standard() {
    StartupEnvironment env;
    env.directories = AppDirectories::standard();
    env.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    env.setUpLog = [](const QString& supportDirectory) { ZhurnalNaDisk::podnyat(supportDirectory); };
    return env;
}

StartupOutcome runApplicationStartup(const StartupEnvironment& environment) {
    StartupEnvironment env = environment;
    if (!env.nowMs) env.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };

    if (env.setUpLog) env.setUpLog(env.directories.supportDirectory);
    configureMediaPlayerBackend(MediaBackendStartupSettings{});

    StartupOutcome outcome;
    const auto fail = [&outcome, &env](const std::string& message) {
        outcome.container.reset();
        outcome.errorText = QString::fromStdString(message);
        Log::error(QStringLiteral("Критическая ошибка инициализации: ") + outcome.errorText +
                   QLatin1Char('\n'));
        outcome.root = new StartupErrorApp(outcome.errorText, env.viewParent);
    };
    Result<std::shared_ptr<ProviderContainer>> started = startGuarded(env);
    if (!started) {
        fail(started.errorMessage());
        return outcome;
    }
    outcome.container = std::move(started).value();
    // The relay settings the user saved are in force from the start, before its page opens.
    outcome.container->read(radio::radioRelayProvider);
    MediaSessionService::setNotificationArtResolver([art = outcome.container->read(notificationArtProvider)](
                                                        QString filePath, std::optional<QString> fallback) {
        return resolveNotificationArt(art, std::move(filePath), std::move(fallback));
    });
    // The root view's construction is the one step that can still throw (a provider's factory
    // failing while the first screen is built); it ends start-up the same way.
    try {
        outcome.root = new TorvelinaAudioApp(outcome.container, {}, env.viewParent);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return outcome;
}

}  // namespace torvelina
