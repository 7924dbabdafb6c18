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
#include "app/features/playback/presentation/providers/player_eq_playback_link.h"
#include "app/features/radio/presentation/providers/radio_player_access.h"
#include "app/features/radio/presentation/providers/radio_relay_provider.h"
#include "app/features/radio/presentation/providers/station_format_facts.h"
#include "app/features/window/data/window_mode_service.h"
#include "app/main/media_backend_startup.h"
#include "app/main/startup_box_open.h"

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
Result<std::shared_ptr<Box<T>>> typedBox(const OpenedBox& opened, QList<StorageNotice>& notices) {
    notices += opened.notices;
    if (!opened.box) return opened.box.error();
    return std::make_shared<Box<T>>(opened.box.value());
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

// The container, and the library's tracks still being read on a thread of their own.
struct Started {
    std::shared_ptr<ProviderContainer> container;
    std::shared_ptr<StartupBoxOpen> tracks;
};

Result<Started> startGuarded(const StartupEnvironment& env) {
    const AppDirectories& dirs = env.directories;
    if (dirs.supportDirectory.isEmpty())
        return Result<Started>::failure("Папка данных приложения недоступна");
    const QString storage = dirs.storageFolder();
    if (!QDir().mkpath(storage))
        return Result<Started>::failure("Не удалось создать папку хранилища: " + storage.toStdString());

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

    // All five boxes are tried; the first failure stops start-up once every open has finished.
    // A large library's tracks (a tenth of a second at 50,000) are read while the window is built,
    // and whatever asks for them first waits; no page of the first frame does.
    const QString tracksName = QStringLiteral("tracks");
    auto tracks =
        opensInBackground(*store, tracksName)
            ? std::make_shared<StartupBoxOpen>(store, tracksName, env)
            : std::make_shared<StartupBoxOpen>(openStartupBox(*store, tracksName, env, L10n::current()));
    QList<StorageNotice> notices;
    const auto open = [&](const QString& name) { return openStartupBox(*store, name, env, L10n::current()); };
    auto hearing =
        typedBox<audio_dna::HearingProfileModel>(open(QStringLiteral("hearing_profiles")), notices);
    auto playlists = typedBox<library::PlaylistModel>(open(QStringLiteral("playlists")), notices);
    auto alarms = typedBox<alarm::AlarmModel>(open(QStringLiteral("alarms")), notices);
    auto loudness = typedBox<double>(open(QStringLiteral("track_loudness")), notices);
    if (tracks->settled() || !hearing || !playlists || !alarms || !loudness)
        TORVELINA_TRY(tracks->opened().box);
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
        library::trackBoxProvider.overrideWith([tracks](Ref&) -> library::TrackBox {
            if (const OpenedBox& opened = tracks->opened(); opened.box)
                return std::make_shared<Box<library::TrackModel>>(opened.box.value());
            // Found unreadable once the window was up: its readers get an empty stand-in while
            // the error screen says why, and the user's file is left as it is.
            auto standIn = tracks->standIn(std::make_shared<library::TrackModelAdapter>());
            if (!standIn) throw std::runtime_error(standIn.errorMessage());
            return std::make_shared<Box<library::TrackModel>>(standIn.value());
        }),
        audio_dna::hearingProfileBoxProvider.overrideWithValue(hearing.value()),
        library::playlistBoxProvider.overrideWithValue(playlists.value()),
        alarm::alarmBoxProvider.overrideWithValue(alarmBox),
        alarm::foregroundAlarmServiceProvider.overrideWithValue(alarmService),
        sharedPreferencesProvider.overrideWithValue(preferences),
        library::recordStoreProvider.overrideWithValue(store),
        appDirectoriesProvider.overrideWithValue(dirs),
        // The tracks' notices come first, as their box is the first opened.
        storageNoticesProvider.overrideWith(
            [tracks, notices](Ref&) { return tracks->opened().notices + notices; }),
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
    return Started{std::make_shared<ProviderContainer>(std::move(overrides)), std::move(tracks)};
}

void logStartupFailure(const QString& message) {
    Log::error(QStringLiteral("Критическая ошибка инициализации: ") + message + QLatin1Char('\n'));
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
        logStartupFailure(outcome.errorText);
        outcome.root = new StartupErrorApp(outcome.errorText, env.viewParent);
    };
    Result<Started> started = startGuarded(env);
    if (!started) {
        fail(started.errorMessage());
        return outcome;
    }
    outcome.container = started.value().container;
    const std::shared_ptr<StartupBoxOpen> tracks = started.value().tracks;
    // The relay settings the user saved are in force from the start, before its page opens.
    outcome.container->read(radio::radioRelayProvider);
    MediaSessionService::setNotificationArtResolver([art = outcome.container->read(notificationArtProvider)](
                                                        QString filePath, std::optional<QString> fallback) {
        return resolveNotificationArt(art, std::move(filePath), std::move(fallback));
    });
    // The root view's construction is the one step that can still throw (a provider's factory
    // failing while the first screen is built); it ends start-up the same way.
    try {
        auto* app = new TorvelinaAudioApp(outcome.container, {}, env.viewParent);
        outcome.root = app;
        // Tracks found unreadable while the root view was made stop start-up as any box would;
        // found later, the root view shows why.
        if (tracks->settled() && !tracks->opened().box) {
            delete std::exchange(outcome.root, nullptr);
            fail(tracks->opened().box.errorMessage());
        } else {
            tracks->onFailureAfterStart([root = QPointer<TorvelinaAudioApp>(app)](const QString& message) {
                logStartupFailure(message);
                if (!root) return;
                QMetaObject::invokeMethod(
                    root.data(),
                    [root, message] {
                        if (root) root->showStartupFailure(message);
                    },
                    Qt::QueuedConnection);
            });
        }
    } catch (const std::exception& e) {
        fail(e.what());
    }
    return outcome;
}

}  // namespace torvelina
