#include "app/app/torvelina_audio_app.h"

#include "app/app/startup_error_app.h"

#include "app/app/text_scale.h"
#include "app/core/assets/asset_bundle.h"
#include "app/core/localization/app_locale_controller.h"
#include "app/core/localization/chosen_language_table.h"
#include "app/core/localization/l10n.h"
#include "app/core/navigation/back_handlers_provider.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/services/android_storage_access_service.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/theme/app_fonts.h"
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"
#include "app/features/alarm/presentation/ringing_alarm_overlay.h"
#include "app/features/cloud/presentation/providers/cloud_track_face_provider.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/main/presentation/main_page.h"
#include "app/features/output/presentation/providers/bit_perfect_provider.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/widgets/mini_player.h"
#include "app/features/settings/presentation/providers/settings_providers.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "platform/state/async_tasks.h"

#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <stdexcept>
#include <utility>

namespace torvelina {

namespace {

// The exit command must not keep the window open for ever: after this the window closes anyway.
constexpr int kExitGraceMs = 3000;

std::shared_ptr<ProviderContainer> checked(std::shared_ptr<ProviderContainer> container) {
    if (!container) throw std::logic_error("TorvelinaAudioApp: no provider container");
    // Fails with the provider's own text when start-up handed over no preferences.
    (void)container->read(sharedPreferencesProvider);
    return container;
}

QCoro::Task<> resolveCloudArtwork(std::shared_ptr<cloud::CloudTrackFace> face, playback::Track track,
                                  std::function<void(std::optional<QString>)> done) {
    auto resolve = face->resolve(std::move(track));
    const std::optional<QString> path = co_await resolve;
    done(path);
}

QCoro::Task<> runExitCommand(QPointer<TorvelinaAudioApp> root) {
    if (!root) co_return;
    auto exit = root->container().notifier(playback::playerProvider).exitApplication();
    co_await exit;
}

}  // namespace

TorvelinaAudioApp::TorvelinaAudioApp(std::shared_ptr<ProviderContainer> container, RootViewOptions options,
                                     QWidget* parent)
    : LocalizationScope(parent),
      container_(checked(std::move(container))),
      options_(std::move(options)),
      theme_(TorvelinaTheme::darkTheme()) {
    setObjectName(QStringLiteral("torvelinaAudioApp"));
    AppFonts::ensureLoaded();
    AssetBundle::installedAssetsDir();
    textScale_ =
        clampTextScale(options_.systemTextScale.value_or(systemTextScale(QGuiApplication::primaryScreen())));
    setPalette(theme_.palette);
    setAutoFillBackground(true);
    setStyleSheet(theme_.styleSheet(textScale_));
    setFont(theme_.bodyMedium.font(textScale_));
    setFocusPolicy(Qt::StrongFocus);

    locale_ =
        container_->watch(appLocaleProvider, [this](AppLocalePreference choice) { applyLocale(choice); });

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    skinScope_ = new SkinScope(container_->read(skinProvider), this);
    outer->addWidget(skinScope_, 0, 0);
    skin_ = container_->listen(skinProvider, [this](const PlayerSkin& skin) { skinScope_->setSkin(skin); });

    // Pages, then sheets and dialogs, then the alarm layer on top of all of them.
    auto* layers = new QGridLayout(skinScope_);
    layers->setContentsMargins(0, 0, 0, 0);
    navigator_ = new NavigationStack(skinScope_);
    layers->addWidget(navigator_, 0, 0);
    overlays_ = new OverlayLayer(skinScope_);
    alarmOverlay_ = options_.buildAlarmOverlay ? options_.buildAlarmOverlay() : new RingingAlarmOverlay;
    alarmOverlay_->setParent(skinScope_);
    layers->addWidget(alarmOverlay_, 0, 0);
    alarmOverlay_->raise();

    navigator_->setRoutes({{kHomeRoute, [this] {
                                return static_cast<QWidget*>(new MainPage(
                                    *container_, *container_->read(backHandlersProvider), options_.mainPage));
                            }}});
    startLongLivedServices();
    navigator_->setHome(options_.buildHome ? options_.buildHome()
                                           : new ShellPage(container_.get(), navigator_));
    wirePlaybackFollowUps();

    // Back presses come from wherever the focus is; the window's close request comes to its window.
    qApp->installEventFilter(this);
}

void TorvelinaAudioApp::startLongLivedServices() {
    // The saved output reaches the engine before the first track plays; loudness alignment
    // starts its work whether or not a screen shows it.
    (void)container_->read(bitPerfectProvider);
    (void)container_->read(library::loudnessAlignmentProvider);
    // The stored equalizer and effects go to both output paths before the player restores its
    // queue, so the first track is heard with them and can take the native path.
    try {
        (void)container_->read(eqProvider);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The equalizer did not start:" << error.what();
    }
    // The player: its saved queue comes back, and plays when play-on-launch is on.
    (void)container_->read(playback::playerProvider);
    // Media keys and the desktop's now-playing controls reach the player from the start.
    (void)container_->read(playback::mediaSessionActionsProvider);
    // The player screens' visualizer frames live for the whole run; the storage access the library
    // page listens to is settled from the start.
    (void)container_->read(playback::audioVisualizerProvider);
    (void)AndroidStorageAccessService::state();
    // The play history records from the run's first track on, whether or not a list shows it;
    // the marked track follows the player from the start too, so a list opened while a station
    // plays still marks the last local track; the playlists load once for every view.
    (void)container_->read(library::playHistoryProvider);
    (void)container_->read(library::markedTrackIdProvider);
    (void)container_->read(library::playlistsProvider);
    // The alarm list tidies the stored alarms at the start (old presets go) whether or not its
    // page is ever shown.
    (void)container_->read(alarm::alarmListProvider);
    // Whether or not their pages are ever made: the volume schedule sets the volume of its slot and
    // keeps following the clock, the studio's active EQ is loaded and handed to the equalizer that
    // plays, and the choice of folder covers reaches the library's cover lookup.
    (void)container_->read(playback::volumeScheduleProvider);
    (void)container_->read(smart_eq::activeEqEnabledProvider);
    (void)container_->read(folderArtProvider);
    container_->read(playback::applicationCloserProvider)->attach(this);

    ProviderContainer* c = container_.get();
    MainPageServices& page = options_.mainPage;
    if (!page.buildMiniPlayer) page.buildMiniPlayer = [c] { return static_cast<QWidget*>(new player::MiniPlayer(c)); };
    if (!page.playerState) page.playerState = [c] { return c->read(playback::playerProvider); };
    if (!page.persistPlaybackNow)
        page.persistPlaybackNow = [c] {
            startDetached(c->notifier(playback::playerProvider).persistPlaybackNow(),
                          "saving the playback state");
        };
    if (!page.playOnLaunch)
        page.playOnLaunch = [c] {
            return c->read(sharedPreferencesProvider)->getBool(prefs::playOnLaunch.key()).value_or(false);
        };
    if (!page.resume)
        page.resume = [c] {
            startDetached(c->notifier(playback::playerProvider).resume(), "resuming playback");
        };
}

void TorvelinaAudioApp::showStartupFailure(const QString& message) {
    if (skinScope_->findChild<StartupErrorApp*>(QString(), Qt::FindDirectChildrenOnly)) return;
    auto* failure = new StartupErrorApp(message, skinScope_);
    static_cast<QGridLayout*>(skinScope_->layout())->addWidget(failure, 0, 0);
    navigator_->hide();
    overlays_->hide();
    failure->show();
    alarmOverlay_->raise();
}

void TorvelinaAudioApp::showEvent(QShowEvent* event) {
    LocalizationScope::showEvent(event);
    // The window shows once its first frame is drawn.
    if (firstFrameUp_) return;
    firstFrameUp_ = true;
    QMetaObject::invokeMethod(this, &TorvelinaAudioApp::startAfterFirstFrame, Qt::QueuedConnection);
}

void TorvelinaAudioApp::startAfterFirstFrame() {
    // The library: its stored tracks load, and its sources are scanned when they changed. A large
    // library takes tens of milliseconds to make, and no page of the first frame shows it.
    (void)container_->read(library::libraryProvider);
}

void TorvelinaAudioApp::wirePlaybackFollowUps() {
    ProviderContainer* c = container_.get();
    PlaybackFollowUps::Services services;
    services.applyLoudnessForPath = [c](const std::optional<QString>& path) {
        startDetached(c->notifier(library::loudnessAlignmentProvider).applyForPath(path),
                      "sending the track's loudness gain");
    };
    services.resolveCloudArtwork = [face = c->read(cloud::cloudTrackFaceProvider)](
                                       const playback::Track& track,
                                       std::function<void(std::optional<QString>)> done) {
        startDetached(resolveCloudArtwork(face, track, std::move(done)), "resolving a cloud track's artwork");
    };
    services.updateAlbumArtwork = [c](const QString& path, const QSet<QString>& ids) {
        c->notifier(playback::playerProvider).updateAlbumArtwork(path, ids);
    };
    followUps_ = new PlaybackFollowUps(std::move(services), c->read(playback::playerProvider), this);
    player_ = c->listen(playback::playerProvider,
                        [this](const playback::PlayerState& state) { followUps_->onPlayerState(state); });
}

bool TorvelinaAudioApp::holdCloseForExit() {
    auto closer = container_->read(playback::applicationCloserProvider);
    if (closer->closeApproved()) return false;
    if (!closer->exitStarted()) {
        closer->markExitStarted();
        startDetached(runExitCommand(QPointer<TorvelinaAudioApp>(this)), "the exit command");
        // Whatever the engine does, the window goes within the grace time.
        QTimer::singleShot(kExitGraceMs, this, [closer] { closer->closeApplication(); });
    }
    return true;
}

TorvelinaAudioApp::~TorvelinaAudioApp() {
    // The pages read the container until they are gone, also on the events of their going (the
    // hiding of every widget): they go first, while the container is still here, and nothing of
    // this object hears those events.
    qApp->removeEventFilter(this);
    skin_.cancel();
    locale_.cancel();
    player_.cancel();
    delete std::exchange(skinScope_, nullptr);
    navigator_ = nullptr;
    overlays_ = nullptr;
    alarmOverlay_ = nullptr;
}

QString TorvelinaAudioApp::languageCode() const { return table() ? table()->localeName() : QString(); }

void TorvelinaAudioApp::applyLocale(AppLocalePreference choice) {
    const l10n::AppLocalizationsPtr table =
        chosenLanguageTable(choice, options_.systemLocales.value_or(QLocale::system().uiLanguages()));
    if (!table) return;
    AppFonts::useLanguage(table->localeName());
    // The holder first: code without a widget at hand reads the same language.
    L10n::sync(table);
    setTable(table);
    setWindowTitle(table->appTitle());
}

bool TorvelinaAudioApp::handleBack() {
    if (overlays_->dismissTop()) return true;
    return navigator_->handleBack();
}

void TorvelinaAudioApp::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        handleBack();
        event->accept();
        return;
    }
    LocalizationScope::keyPressEvent(event);
}

void TorvelinaAudioApp::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        handleBack();
        event->accept();
        return;
    }
    LocalizationScope::mousePressEvent(event);
}

bool TorvelinaAudioApp::eventFilter(QObject* watched, QEvent* event) {
    // Closing the window is the exit command: the playback state is saved before it goes.
    if (event->type() == QEvent::Close && watched == window() && holdCloseForExit()) {
        event->ignore();
        return true;
    }
    // Every event of the program passes here: the type is checked before the window is looked up.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange) && watched == window())
        followWindowShown();
    // The mouse's back button over any widget of this window.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton &&
            (widget == this || isAncestorOf(widget))) {
            handleBack();
            return true;
        }
    }
    return LocalizationScope::eventFilter(watched, event);
}

void TorvelinaAudioApp::followWindowShown() {
    // A minimised or hidden window repaints nothing: the engine's telemetry is not read for it.
    const QWidget* top = window();
    const bool shown = top->isVisible() && !top->isMinimized();
    if (shown == windowShown_ || !container_->exists(playback::audioEngineProvider)) return;
    windowShown_ = shown;
    if (const auto& engine = container_->read(playback::audioEngineProvider)) engine->setInterfaceShown(shown);
}

}  // namespace torvelina
