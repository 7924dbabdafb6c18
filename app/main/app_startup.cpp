#include "app/main/app_startup.h"

#include "app/app/startup_error_app.h"
#include "app/app/torvelina_audio_app.h"
#include "app/core/logging/log.h"
#include "app/core/logging/zhurnal_na_disk.h"
#include "app/core/services/binary_messenger_provider.h"
#include "app/core/services/waveform_service.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/alarm/data/windows_foreground_alarm_service.h"
#include "app/features/alarm/presentation/providers/alarm_box_provider.h"
#include "app/features/alarm/presentation/providers/windows_foreground_alarm_service_provider.h"
#include "app/features/audio_dna/presentation/providers/hearing_profile_box_provider.h"
#include "app/features/library/data/folder_art_first.h"
#include "app/features/library/data/pamyat_papok.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/windows/audio/windows_audio_engine_providers.h"
#include "app/main/media_backend_startup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <stdexcept>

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

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
std::optional<std::shared_ptr<Box<T>>> openBoxOrRecreate(RecordStore& store, const QString& name,
                                                         const StartupEnvironment& env, std::string& error) {
    auto opened = store.openBox(name);
    if (opened) return std::make_shared<Box<T>>(opened.value());

    // A box held by another running process is not damaged; its file stays as it is.
    if (opened.errorMessage().rfind(store::kBoxLockedPrefix, 0) == 0) {
        Log::error(QStringLiteral("Коробка ") + name +
                       QStringLiteral(" занята другим запуском — файл остаётся на месте, запуск прерван"),
                   QString::fromStdString(opened.errorMessage()));
        error = opened.errorMessage();
        return std::nullopt;
    }
    Log::error(
        QStringLiteral("Коробка ") + name + QStringLiteral(" не читается — откладываю файл и пересоздаю"),
        QString::fromStdString(opened.errorMessage()));
    const QString path = boxFilePath(store.folder(), name);
    if (QFileInfo::exists(path)) {
        // The user's data is never deleted: when the file cannot be set aside it stays where it
        // is, the second open fails again and start-up shows why.
        auto setAside = setFileAside(path, env.nowMs(), env.fileOps);
        if (!setAside) {
            Log::warning(QStringLiteral("Не удалось отложить битую коробку ") + name +
                             QStringLiteral(" — оставляю файл на месте"),
                         QString::fromStdString(setAside.errorMessage()));
        }
    }
    auto reopened = store.openBox(name);
    if (!reopened) {
        error = reopened.errorMessage();
        return std::nullopt;
    }
    return std::make_shared<Box<T>>(reopened.value());
}

std::shared_ptr<ProviderContainer> startGuarded(const StartupEnvironment& env) {
    const AppDirectories& dirs = env.directories;
    if (dirs.supportDirectory.isEmpty()) throw StartupError("Папка данных приложения недоступна");
    const QString storage = dirs.storageFolder();
    if (!QDir().mkpath(storage))
        throw StartupError("Не удалось создать папку хранилища: " + storage.toStdString());

    migrateLegacyFolder(dirs);

    auto store = std::make_shared<RecordStore>(storage, env.nowMs);
    store->registerAdapter(std::make_shared<library::TrackModelAdapter>());
    store->registerAdapter(std::make_shared<audio_dna::HearingProfileModelAdapter>());
    store->registerAdapter(std::make_shared<audio_dna::FrequencyTestResultModelAdapter>());
    store->registerAdapter(std::make_shared<library::PlaylistModelAdapter>());
    store->registerAdapter(std::make_shared<alarm::AlarmCategoryAdapter>());
    store->registerAdapter(std::make_shared<alarm::AlarmModelAdapter>());

    // All five boxes are tried; the first failure stops start-up once every open has finished.
    std::string tracksError, hearingError, playlistsError, alarmsError, loudnessError;
    auto tracks = openBoxOrRecreate<library::TrackModel>(*store, QStringLiteral("tracks"), env, tracksError);
    auto hearing = openBoxOrRecreate<audio_dna::HearingProfileModel>(
        *store, QStringLiteral("hearing_profiles"), env, hearingError);
    auto playlists =
        openBoxOrRecreate<library::PlaylistModel>(*store, QStringLiteral("playlists"), env, playlistsError);
    auto alarms = openBoxOrRecreate<alarm::AlarmModel>(*store, QStringLiteral("alarms"), env, alarmsError);
    auto loudness = openBoxOrRecreate<double>(*store, QStringLiteral("track_loudness"), env, loudnessError);
    for (const std::string* e :
         {&tracksError, &hearingError, &playlistsError, &alarmsError, &loudnessError}) {
        if (!e->empty()) throw StartupError(*e);
    }

    std::shared_ptr<Box<alarm::AlarmModel>> alarmBox = *alarms;
    alarm::WindowsForegroundAlarmService::AlarmList storedAlarms;
    for (const auto& a : alarmBox->values()) storedAlarms.push_back(a);
    // A one-time alarm that rang is stored disabled.
    auto alarmService = std::make_shared<alarm::WindowsForegroundAlarmService>();
    alarmService->initialize(storedAlarms, [weakBox = std::weak_ptr<Box<alarm::AlarmModel>>(alarmBox)](
                                               const alarm::AlarmModel& rang) {
        auto box = weakBox.lock();
        if (!box || !box->raw().isOpen()) return;
        auto stored = box->get(store::BoxKey(rang.id));
        if (!stored || !(*stored)->isEnabled) return;
        auto disabled = std::make_shared<const alarm::AlarmModel>((*stored)->copyWith(false));
        if (auto put = box->put(store::BoxKey(rang.id), disabled); !put) {
            Log::warning(QStringLiteral("Windows alarm could not be disabled after ringing: ") + rang.label,
                         QString::fromStdString(put.errorMessage()));
        }
    });

    auto preferences = PreferencesStore::load(
        dirs.supportDirectory + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName), env.nowMs);
    library::setFolderArtFirst(preferences->getBool(prefs::libraryFolderArtFirst.key()).value_or(false));
    library::PamyatPapok::attachStore(preferences);

    std::vector<Override> overrides{
        library::trackBoxProvider.overrideWithValue(*tracks),
        audio_dna::hearingProfileBoxProvider.overrideWithValue(*hearing),
        library::playlistBoxProvider.overrideWithValue(*playlists),
        alarm::alarmBoxProvider.overrideWithValue(alarmBox),
        alarm::windowsForegroundAlarmServiceProvider.overrideWithValue(alarmService),
        sharedPreferencesProvider.overrideWithValue(preferences),
        library::recordStoreProvider.overrideWithValue(store),
        appDirectoriesProvider.overrideWithValue(dirs),
    };
    overrides.push_back(binaryMessengerProvider.overrideWithValue(env.messenger));
    // The native engine is reached over the host's engine channel. Without a host (the start-up
    // run alone, as screen tests do) its calls go to a channel end nobody answers.
    toolkit::BinaryMessenger& engineMessenger = env.messenger ? *env.messenger : unattachedMessenger();
    overrides.push_back(native_audio::windowsAudioEngineBridgeProvider.overrideWithValue(
        std::make_shared<const native_audio::WindowsAudioEngineBridge>(engineMessenger)));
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
    WaveformService::shared().setMessenger(env.messenger);

    StartupOutcome outcome;
    try {
        outcome.container = startGuarded(env);
        outcome.root = new TorvelinaAudioApp(outcome.container);
    } catch (const std::exception& e) {
        outcome.container.reset();
        outcome.errorText = QString::fromUtf8(e.what());
        Log::error(QStringLiteral("Критическая ошибка инициализации: ") + outcome.errorText +
                   QLatin1Char('\n'));
        outcome.root = new StartupErrorApp(outcome.errorText);
    }
    return outcome;
}

}  // namespace torvelina
