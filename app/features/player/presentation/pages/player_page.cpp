/*
 * Shows the current track or radio station. The constructor builds the widgets once; after that
 * they are only given new inputs. Player state comes in through subscriptions taken in showEvent()
 * and dropped in hideEvent(), is kept in state_, and the refresh methods draw from that copy
 * together with the settings, library and radio providers. Clicks, drags and menu choices go the
 * other way, to the provider notifiers, and their effect returns through the subscriptions. A
 * change of size replaces the layout but keeps the widgets.
 */
#include "app/features/player/presentation/pages/player_page.h"

#include "app/core/navigation/navigation_index.h"
#include "app/core/navigation/tab_history.h"
#include "app/core/services/spectrum_service_provider.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/library/presentation/cover_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/library/presentation/track_deletion.h"
#include "app/features/playback/domain/utils/station_open_failure.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/domain/player_header_rules.h"
#include "app/features/player/domain/player_page_rules.h"
#include "app/features/player/presentation/pages/player_page_actions.h"
#include "app/features/player/presentation/pages/queue_page.h"
#include "app/features/player/presentation/pages/skin_selection_page.h"
#include "app/features/player/presentation/widgets/album_art_widget.h"
#include "app/features/player/presentation/widgets/lyrics_sheet.h"
#include "app/features/player/presentation/widgets/now_playing_format_bar.h"
#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"
#include "app/features/player/presentation/widgets/player_action_button.h"
#include "app/features/player/presentation/widgets/player_controls.h"
#include "app/features/player/presentation/widgets/player_header.h"
#include "app/features/player/presentation/widgets/player_icons.h"
#include "app/features/player/presentation/widgets/player_menu.h"
#include "app/features/player/presentation/widgets/player_timer_bar.h"
#include "app/features/player/presentation/widgets/progress_slider.h"
#include "app/features/player/presentation/widgets/spectral_visualizer.h"
#include "app/features/player/presentation/widgets/track_info.h"
#include "app/features/player/presentation/widgets/volume_overlay.h"
#include "app/features/player/presentation/widgets/volume_slider.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/radio_recorder_notifier.h"
#include "app/features/radio/presentation/providers/station_cycle.h"
#include "app/features/radio/presentation/widgets/radio_radar_telemetry.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/blurred_album_background.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina::player {

namespace {

constexpr QRgb kPlayerErrorRed = 0xFFC62828;
constexpr QRgb kPlayerFavoriteRed = 0xFFD32F2F;
// Side of the blank square that takes a button's place in a title row, so the title does not
// spread into the room of a hidden button.
constexpr int kPlayerSideSpacer = 40;
constexpr QRgb kMenuDeleteRed = 0xFFD32F2F;
constexpr QRgb kMenuRecordingRed = 0xFFFF5252;

QWidget* sideSpacer(QWidget* parent, int side) {
    auto* widget = new QWidget(parent);
    widget->setFixedSize(side, side);
    return widget;
}

// The page does not wait for the task: the caller goes on at once and a result of type T is not
// used here. What the task changes becomes visible when the providers report it.
template <class T>
void startPageTask(QCoro::Task<T> task, const char* what) {
    startDetached(std::move(task), what);
}

}  // namespace

// A null container is accepted: the page's own provider reads test for it first, and the page then
// draws from a default state. Nothing is subscribed here; that waits for the first show event.
PlayerPage::PlayerPage(ProviderContainer* container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      gesture_([this](std::chrono::milliseconds delay, std::function<void()> run) {
          // Tied to the page: a page gone takes its pending hide with it.
          QTimer::singleShot(delay, this, std::move(run));
      }) {
    setObjectName(QStringLiteral("page_player"));
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("playerContent"));
    background_ = new BlurredAlbumBackground({}, content_, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background_);

    art_ = new AlbumArtWidget(container_, content_);
    art_->setTelemetry(new radio::RadioRadarTelemetry(container_));
    // The page watches the artwork's resize events, because the overlay on it has no layout to
    // keep it centred; see eventFilter().
    art_->installEventFilter(this);
    overlay_ = new VolumeOverlay(art_);
    overlay_->hide();

    titleRow_ = new QWidget(content_);
    auto* titleRow = new QHBoxLayout(titleRow_);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    trackInfo_ = new TrackInfo(titleRow_);
    favorite_ = new PlayerActionButton(titleRow_);
    favorite_->setObjectName(QStringLiteral("playerFavorite"));
    // Button and spacer form a pair: refreshFavorite() shows exactly one of them, by opposite
    // conditions. The add button and addSpacer_ work the same way.
    favoriteSpacer_ = sideSpacer(titleRow_, kPlayerSideSpacer);
    titleRow->addWidget(sideSpacer(titleRow_, kPlayerSideSpacer));
    titleRow->addWidget(trackInfo_, 1);
    titleRow->addWidget(favorite_, 0, Qt::AlignVCenter);
    titleRow->addWidget(favoriteSpacer_, 0, Qt::AlignVCenter);
    add_ = new PlayerActionButton(titleRow_);
    add_->setObjectName(QStringLiteral("playerAdd"));
    addSpacer_ = sideSpacer(titleRow_, kPlayerSideSpacer);
    titleRow->addWidget(add_, 0, Qt::AlignVCenter);
    titleRow->addWidget(addSpacer_, 0, Qt::AlignVCenter);

    radioBlock_ = new QWidget(content_);
    radioBlock_->setObjectName(QStringLiteral("playerRadioBlock"));
    auto* radioColumn = new QVBoxLayout(radioBlock_);
    radioColumn->setContentsMargins(0, 0, 0, 0);
    radioColumn->setSpacing(6);
    auto* radioRow = new QHBoxLayout;
    radioTitle_ = new QLabel(radioBlock_);
    radioTitle_->setObjectName(QStringLiteral("playerRadioTitle"));
    radioTitle_->setAlignment(Qt::AlignCenter);
    radioTitle_->setWordWrap(true);
    radioFavorite_ = new PlayerActionButton(radioBlock_);
    radioFavorite_->setObjectName(QStringLiteral("playerStationFavorite"));
    radioRow->addWidget(sideSpacer(radioBlock_, kPlayerSideSpacer));
    radioRow->addWidget(radioTitle_, 1);
    radioRow->addWidget(radioFavorite_);
    radioColumn->addLayout(radioRow);
    liveLine_ = new QLabel(radioBlock_);
    liveLine_->setObjectName(QStringLiteral("playerLiveAir"));
    liveLine_->setAlignment(Qt::AlignCenter);
    liveLine_->setWordWrap(true);
    radioColumn->addWidget(liveLine_);

    formatBar_ = new NowPlayingFormatBar(container_, content_);
    progress_ = new ProgressSlider(content_);
    // Without a container a default-constructed service stands in, so the visualizer is given an
    // object rather than a null pointer.
    spectrum_ = new SpectralVisualizer(
        container_ ? container_->read(spectrumServiceProvider) : std::make_shared<const SpectrumService>(),
        Clock::system(), content_);
    controls_ = new PlayerControls(content_, content_);
    volume_ = new VolumeSlider(content_);
    eqMonitor_ = new NowPlayingEqMonitor(
        container_,
        [this] {
            if (container_) container_->notifier(navigationIndexProvider).set(2);
        },
        content_);
    divider_ = new QWidget(content_);
    divider_->setFixedWidth(1);
    header_ = new PlayerHeader(content_);
    // The menu gets a callback instead of a fixed list, since its rows depend on the track, a
    // running recording and the switches at the time it asks.
    menu_ = new PlayerMenu([this] { return menuRows(); }, [this](PlayerMenuItem item) { menuChosen(int(item)); },
                           this);
    sleepBar_ = new PlayerTimerBar(icons::bedtimeOutlined, 18, 13, content_);
    sleepBar_->setObjectName(QStringLiteral("playerSleepBar"));
    scheduleBar_ = new PlayerTimerBar(icons::scheduleRounded, 16, 12, content_);
    scheduleBar_->setObjectName(QStringLiteral("playerScheduleBar"));
    connect(sleepBar_, &QAbstractButton::clicked, this, [this] { showSleepTimerDialog(this, container_); });
    connect(scheduleBar_, &QAbstractButton::clicked, this, [this] { showVolumeSchedule(this, container_); });
    connect(add_, &QAbstractButton::clicked, this, [this] {
        // The same condition under which refreshFavorite() shows the button, checked again before
        // the track is dereferenced.
        if (!container_ || !state_.currentTrack() || currentIsRadio()) return;
        // The task can outlast the page; the QPointer turns null when the page is destroyed, where
        // a raw pointer would dangle.
        startPageTask(showTrackActionsSheet(QPointer<QWidget>(this), container_, *state_.currentTrack()),
                      "showing the track actions");
    });

    gesture_.onChanged = [this] { refreshOverlay(); };
    connect(favorite_, &QAbstractButton::clicked, this, [this] {
        if (!container_ || !state_.currentTrack() || currentIsRadio()) return;
        startPageTask(
            container_->notifier(library::libraryProvider).toggleFavorite(state_.currentTrack()->id),
            "marking a favourite");
    });
    connect(radioFavorite_, &QAbstractButton::clicked, this, [this] {
        if (!container_ || !state_.currentTrack()) return;
        // The station is looked up at the click, not remembered from the last refresh. An item
        // that matches no known station gives nothing, and the click has no effect.
        const auto station =
            radio::radioStationForTrackId(state_.currentTrack()->id, container_->read(radio::radioProvider));
        if (station) container_->notifier(radio::radioProvider).toggleFavorite(*station);
    });

    // state_ and layout_ have to be set before the two calls below: arrange() picks its branch by
    // layout_.tablet, and refresh() draws from both.
    if (container_) state_ = container_->read(playback::playerProvider);
    layout_ = PlayerPageLayout::forArea(size());
    arrange();
    refresh();
}

PlayerPage::~PlayerPage() = default;

bool PlayerPage::currentIsRadio() const { return player::isRadioItem(state_.currentTrack()); }

// Safe to call repeatedly: an active player_ subscription marks the page as already following. The
// state is read afresh and everything is redrawn at the end, because changes made while the page
// was hidden reached no listener.
void PlayerPage::follow() {
    if (!container_ || player_.active()) return;
    state_ = container_->read(playback::playerProvider);
    // A message already there before the page came back is not told again.
    errors_.reset(state_.errorMessage());
    player_ = container_->listen(playback::playerProvider,
                                 [this](const playback::PlayerState& state) { onPlayer(state); });
    const auto again = [this](const auto&) { refresh(); };
    ring_ = container_->listen(playback::buttonRingProvider, again);
    library_ = container_->listen(library::libraryProvider, [this](const auto&) { refreshFavorite(); });
    radio_ = container_->listen(radio::radioProvider, again);
    // When valueOrNull() yields nothing the bar is cleared, so the format of an earlier track does
    // not stay on it.
    const auto showFormat = [this](const AsyncValue<playback::NowPlayingFormat>& format) {
        const auto* value = format.valueOrNull();
        formatBar_->setFormat(value ? std::optional(*value) : std::nullopt);
    };
    showFormat(container_->read(playback::nowPlayingFormatProvider));
    format_ = container_->listen(playback::nowPlayingFormatProvider, [this, showFormat](const auto& format) {
        showFormat(format);
        // On radio the title announced by the stream travels inside the format, and refresh() is
        // what writes it to liveLine_. For a track the bar alone is enough.
        if (currentIsRadio()) refresh();
    });
    settings_[0] = container_->listen(coverBlurOffProvider, again);
    // Remaining or total time concerns only the seek bar, so this setting skips the full refresh
    // that the others ask for.
    settings_[1] = container_->listen(showRemainingTimeProvider, [this](const auto&) { refreshTimeline(); });
    settings_[2] = container_->listen(volumeSliderOnPlayerProvider, again);
    settings_[3] = container_->listen(quietDrivingProvider, again);
    settings_[4] = container_->listen(wavesOnSeekBarProvider, again);
    sleepTimer_ = container_->listen(playback::sleepTimerProvider, [this](const auto&) { refreshBars(); });
    schedule_ = container_->listen(playback::volumeScheduleProvider, [this](const auto&) { refreshBars(); });
    refresh();
}

// Undoes follow(), which counts on an emptied player_ being inactive to subscribe again at the
// next show. A subscription added there needs its line here too, or it would go on calling a
// hidden page.
void PlayerPage::unfollow() {
    player_ = Subscription();
    ring_ = Subscription();
    library_ = Subscription();
    radio_ = Subscription();
    format_ = Subscription();
    sleepTimer_ = Subscription();
    schedule_ = Subscription();
    for (auto& setting : settings_) setting = Subscription();
}

void PlayerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void PlayerPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    unfollow();
}

void PlayerPage::onPlayer(const playback::PlayerState& state) {
    // Decided before anything is redrawn and acted on last, so the message appears over a page
    // that already shows the new state.
    const bool newError = errors_.tell(state.errorMessage());
    // Position ticks arrive many times a second: one that moves nothing else moves the seek bar.
    const bool timelineOnly = state.copyWith({.position = state_.position(),
                                              .bufferedPosition = state_.bufferedPosition()}) == state_;
    // The comparison above needs the old state_, so it is replaced only here. If just the position
    // went from 61.0 s to 61.2 s, the copy with the old position equals state_ and the seek bar
    // alone moves; if playback also paused, the copies differ and the whole page is redrawn.
    state_ = state;
    if (timelineOnly) {
        refreshTimeline();
    } else {
        refresh();
    }
    // The dereference counts on tell() answering true only when a message is present.
    if (newError) showError(*state_.errorMessage());
}

void PlayerPage::showError(const QString& message) {
    ++errorsShown_;
    SnackBar::show(this, message, std::chrono::seconds(3), QColor::fromRgba(kPlayerErrorRed));
}

bool PlayerPage::stationCycling() const { return container_ && radio::canCycleRadio(*container_, state_); }

void PlayerPage::switchStation(int step) {
    if (container_) radio::switchRadioStation(*container_, state_, step);
}

// Shared by the artwork swipes and the previous and next buttons, so both behave alike: +1 goes
// forward, -1 back. Where stations can be cycled, the step moves through the stations and the
// playback queue is left alone.
void PlayerPage::swipeTrack(int direction) {
    if (!container_) return;
    if (stationCycling()) {
        switchStation(direction);
        return;
    }
    auto& player = container_->notifier(playback::playerProvider);
    if (direction < 1) {
        startPageTask(player.previous(), "going to the previous track");
    } else {
        startPageTask(player.next(), "going to the next track");
    }
}

void PlayerPage::openCurrentAlbum() {
    const auto album = albumToOpen(state_.currentTrack());
    if (!container_ || !album) return;
    // The request is placed before the tab changes, so the album is already known when the library
    // comes up. The switch goes through the tab history here, unlike showInFolder(), which sets
    // the navigation index directly.
    container_->notifier(library::requestedLibraryAlbumProvider).set(*album);
    container_->notifier(tabHistoryProvider).goTo(0);
}

// Runs on every position tick, so it is kept to the seek bar and the spectrum. Anything added here
// is repeated many times a second.
void PlayerPage::refreshTimeline() {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    ProgressSlider::Inputs progress;
    progress.position = duration_cast<milliseconds>(state_.position());
    // An unknown duration becomes 0. The cast to milliseconds drops the rest: 1,999 microseconds
    // become 1 ms.
    progress.duration =
        duration_cast<milliseconds>(state_.duration().value_or(playback::PlayerState::Duration{0}));
    // The callbacks capture the container pointer by value and do not go through the page, so the
    // container must outlive the slider that holds them.
    ProviderContainer* c = container_;
    if (c) {
        progress.showRemaining = c->read(showRemainingTimeProvider);
        progress.seek = [c](milliseconds position) {
            startPageTask(c->notifier(playback::playerProvider).seekTo(position), "seeking");
        };
        progress.toggleRemaining = [c] { c->notifier(showRemainingTimeProvider).toggle(); };
    }
    progress_->setInputs(std::move(progress));
    refreshSpectrum();
}

void PlayerPage::refreshSpectrum() {
    const PlayerSkin& skin = SkinScope::of(this);
    // Three conditions must hold: the skin allows animation, there is a container, and the setting
    // is on. The container is tested before the read, which would otherwise go through a null
    // pointer.
    spectrum_->setVisible(skin.animatedVisuals && container_ && container_->read(wavesOnSeekBarProvider));
    spectrum_->setSkinId(skin.id);
    SpectralVisualizer::Inputs inputs;
    // The tablet column uses a fixed height; on a phone the height comes with the layout chosen
    // for the page's area.
    inputs.height = layout_.tablet ? 40 : layout_.spectrumHeight;
    if (state_.currentTrack()) inputs.trackPath = state_.currentTrack()->filePath;
    inputs.position = std::chrono::duration_cast<std::chrono::milliseconds>(state_.position());
    inputs.playing = state_.isPlaying();
    inputs.radio = currentIsRadio();
    inputs.error = state_.errorMessage().has_value();
    spectrum_->setInputs(inputs);
}

// Settles three cases. With no track all the buttons are hidden and the spacers hold their places;
// with an ordinary track favourite and add are shown; with a radio item only the heart in the
// station block can appear. Library changes call this alone, without a full refresh.
void PlayerPage::refreshFavorite() {
    const bool track = state_.currentTrack().has_value();
    const bool radioItem = currentIsRadio();
    favorite_->setVisible(track && !radioItem);
    favoriteSpacer_->setVisible(!track || radioItem);
    add_->setVisible(track && !radioItem);
    addSpacer_->setVisible(!track || radioItem);
    const AppLocalizations& t = AppLocalizations::of(this);
    const QColor red = QColor::fromRgba(kPlayerFavoriteRed);
    // White at 55 per cent: 0.55 * 255 = 140.25, cut to an alpha of 140.
    const QColor plainRing(255, 255, 255, int(0.55 * 255));
    if (track && !radioItem && container_) {
        const bool favorite =
            container_->read(library::libraryProvider).favoriteTrackIds().contains(state_.currentTrack()->id);
        favorite_->setLook(
            favorite ? torvelina::icons::favoriteRounded : torvelina::icons::favoriteBorderRounded,
            favorite ? red : QColor(Qt::white), favorite ? red : plainRing);
        favorite_->setToolTip(favorite ? t.removeFromFavorites() : t.addToFavorites());
        // The button shows only an icon, so a screen reader needs the same words as the tooltip.
        favorite_->setAccessibleName(favorite_->toolTip());
        add_->setLook(icons::addRounded, QColor(Qt::white), plainRing);
        add_->setToolTip(t.add());
        add_->setAccessibleName(t.add());
    }
    // Stays empty for an ordinary track and for a radio item that matches no station, and the
    // heart is then hidden.
    std::optional<radio::RadioStation> station;
    if (radioItem && container_)
        station =
            radio::radioStationForTrackId(state_.currentTrack()->id, container_->read(radio::radioProvider));
    radioFavorite_->setVisible(station.has_value());
    if (station) {
        const auto& favorites = container_->read(radio::radioProvider).favorites;
        // Compared by id alone, so a favourite still matches if its other stored fields differ
        // from the station found.
        const bool mine = std::any_of(favorites.begin(), favorites.end(),
                                      [&](const radio::RadioStation& s) { return s.id == station->id; });
        radioFavorite_->setLook(
            mine ? torvelina::icons::favoriteRounded : torvelina::icons::favoriteBorderRounded,
            mine ? red : QColor(Qt::white), mine ? red : plainRing);
        radioFavorite_->setToolTip(mine ? t.removeStationFromMine() : t.addStationToMine());
        radioFavorite_->setAccessibleName(radioFavorite_->toolTip());
    }
}

// Redraws the whole page from state_, the skin and the providers; it can be called at any time
// after the constructor has built the widgets. The callbacks are made anew on each call, but those
// that capture the page read state_ when they run, so they act on the track current at that
// moment.
void PlayerPage::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    ProviderContainer* c = container_;
    const bool radioItem = currentIsRadio();
    const std::optional<playback::Track>& track = state_.currentTrack();

    const bool blurOff = c && c->read(coverBlurOffProvider);
    const QString artPath = track && track->albumArtPath ? *track->albumArtPath : QString();
    QColor tint = skin.background;
    // The path is empty when blur is switched off, on radio, and when the track has no cover; the
    // background then has only the tint to work with.
    background_->setLook({blurOff || radioItem ? QString() : artPath, tint, 0.55, 30});

    AlbumArtWidget::Inputs art;
    art.artPath = track ? track->albumArtPath : std::nullopt;
    art.radio = radioItem;
    art.radioBuffering = state_.isRadioBuffering();
    art.quiet = c && c->read(quietDrivingProvider);
    // Swiping left brings the next item, as if turning a page, and swiping right the previous one.
    art.swipeLeft = [this] { swipeTrack(+1); };
    art.swipeRight = [this] { swipeTrack(-1); };
    art.dragStart = [this] {
        // The drag starts from the volume the player holds at that moment, since state_ is only
        // the page's copy; without a container the copy has to do.
        gesture_.start(container_ ? container_->read(playback::playerProvider).volume() : state_.volume());
    };
    art.dragUpdate = [this](double dy) {
        // The gesture is updated before the container is tested, so the overlay follows the finger
        // even where no player can take the volume.
        const double volume = gesture_.update(dy);
        if (container_)
            startPageTask(container_->notifier(playback::playerProvider).setVolume(volume),
                          "setting the volume");
    };
    art.dragEnd = [this] { gesture_.end(); };
    if (track && c) {
        art.longPress = [this, c] {
            // Checked again because the track may have gone between this refresh and the press.
            if (!state_.currentTrack()) return;
            startPageTask(library::showCoverSheet(QPointer<QWidget>(this), c, *state_.currentTrack()),
                          "showing the cover");
        };
    }
    art_->setInputs(std::move(art));

    TrackInfo::Inputs info;
    // A radio item gives no track here: its name is shown in radioBlock_, and titleRow_ is hidden
    // below.
    info.track = radioItem ? std::nullopt : track;
    info.showAlbum = true;
    info.onOpenAlbum = [this] { openCurrentAlbum(); };
    if (!layout_.tablet) info.maxLines = 2;
    trackInfo_->setInputs(std::move(info));

    // The station's block: its name and what the stream announces, else "LIVE".
    QString liveTitle;
    if (radioItem && c) {
        // Trimming makes a title of blanks count as empty, so the line falls back to the "LIVE"
        // text instead of showing a bare dot.
        if (const auto* format = c->read(playback::nowPlayingFormatProvider).valueOrNull())
            liveTitle = format->liveTitle.trimmed();
    }
    QFont radioFont(skin.titleFont);
    radioFont.setPixelSize(17);
    radioFont.setWeight(QFont::Bold);
    radioTitle_->setFont(radioFont);
    radioTitle_->setText(track ? track->title : QString());
    radioTitle_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.textPrimary.name(QColor::HexArgb)));
    QFont liveFont(skin.bodyFont);
    liveFont.setPixelSize(13);
    // The fixed "LIVE" text is bold, while an announced title, which can be long, is set in a
    // lighter weight.
    liveFont.setWeight(liveTitle.isEmpty() ? QFont::Bold : QFont::Medium);
    liveLine_->setFont(liveFont);
    // A station that did not open says why where "LIVE" would stand.
    if (playback::stationFailedToOpen(state_))
        liveLine_->setText(*state_.errorMessage());
    else
        liveLine_->setText(QStringLiteral("\u25CF  ") + (liveTitle.isEmpty() ? t.liveAir() : liveTitle));
    liveLine_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.accent.name(QColor::HexArgb)));
    // The title row and the station block exclude each other: exactly one is visible after this
    // pair of calls.
    titleRow_->setVisible(!radioItem);
    radioBlock_->setVisible(radioItem);
    formatBar_->setPlaced(!radioItem);
    refreshFavorite();

    refreshTimeline();
    // A radio stream has no fixed length to seek in, so the slider gives up its place in the
    // column.
    progress_->setVisible(!radioItem);

    PlayerControls::Inputs controls;
    controls.isPlaying = state_.isPlaying();
    controls.isLoopEnabled = state_.isLoopEnabled();
    controls.loopMode = state_.loopMode();
    controls.isShuffleEnabled = state_.isShuffleEnabled();
    controls.ring =
        effectiveRing(skin.id, c ? c->read(playback::buttonRingProvider) : playback::PlayerButtonRing::none);
    if (c) {
        const bool cycling = stationCycling();
        const auto& engine = c->read(playback::audioEngineProvider);
        // With stations to cycle, both buttons are enabled whatever the queue holds. Otherwise the
        // engine decides, and while there is no engine both stay disabled.
        controls.hasNext = cycling || (engine && engine->hasNext());
        controls.hasPrevious = cycling || (engine && engine->hasPrevious());
        controls.onNext = [this] { swipeTrack(+1); };
        controls.onPrevious = [this] { swipeTrack(-1); };
        controls.onPlayPause = [c] {
            startPageTask(c->notifier(playback::playerProvider).togglePlayPause(), "play or pause");
        };
        controls.onToggleLoop = [c] {
            startPageTask(c->notifier(playback::playerProvider).toggleLoop(), "looping");
        };
        controls.onToggleShuffle = [c] {
            startPageTask(c->notifier(playback::playerProvider).toggleShuffle(), "shuffling");
        };
    }
    controls_->setInputs(std::move(controls));

    VolumeSlider::Inputs volume;
    volume.volume = state_.volume();
    if (c) {
        volume.onChanged = [c](double value) {
            startPageTask(c->notifier(playback::playerProvider).setVolume(value), "setting the volume");
        };
    }
    volume_->setInputs(std::move(volume));
    // Without a container there is no setting to ask, and the slider is shown.
    volume_->setVisible(!c || c->read(volumeSliderOnPlayerProvider));

    QColor line = skin.accent;
    line.setAlphaF(0.12);
    // HexArgb carries the 12 per cent alpha into the style sheet; the default colour name leaves
    // alpha out and would give a solid line.
    divider_->setStyleSheet(QStringLiteral("background: %1;").arg(line.name(QColor::HexArgb)));
    refreshHeader();
    refreshBars();
    refreshOverlay();
}

void PlayerPage::refreshHeader() {
    PlayerHeader::Inputs header;
    header.caption = currentIsRadio() ? QStringLiteral("TORVELINA RADIO") : QStringLiteral("TORVELINA AUDIO");
    // Set only when the playlist and index give a position; otherwise the header keeps the field's
    // default.
    if (const auto position = queuePosition(state_.playlist(), state_.currentIndex()))
        header.queuePosition = queuePositionText(*position, AppLocalizations::of(this));
    header.onBack = [this] {
        // Straight to the library, leaving the tab history as it is.
        if (container_) container_->notifier(navigationIndexProvider).set(0);
    };
    header.onQueue = [this] { openQueuePage(this, container_); };
    header.onMenu = [this] { openMenu(); };
    header_->setInputs(std::move(header), SkinScope::of(this));
}

void PlayerPage::refreshBars() {
    const QColor accent = SkinScope::of(this).accent;
    if (!container_) return;
    sleepBar_->setLook(sleepBarText(container_->read(playback::sleepTimerProvider), AppLocalizations::of(this)),
                       accent);
    scheduleBar_->setLook(scheduleBarText(container_->read(playback::volumeScheduleProvider)), accent);
}

void PlayerPage::openMenu() {
    // The menu opens under the button with their right edges in line. With the button's right edge
    // at x = 400 and a menu 240 wide, the menu starts at 160. The point is mapped to global
    // coordinates because a popup is placed on the screen, not inside the page.
    QWidget* button = header_->menuButton();
    const QPoint below = button->mapToGlobal(QPoint(button->width(), button->height()));
    menu_->popup(QPoint(below.x() - menu_->sizeHint().width(), below.y()));
}

// Works in two steps: the facts about the current item are gathered first, then playerMenuItems()
// decides from them which rows appear and in what order. The switch only gives each chosen row its
// icon, colours and text, so a rule about when a row is offered does not belong here.
QList<PlayerMenuRowSpec> PlayerPage::menuRows() const {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    const std::optional<playback::Track>& track = state_.currentTrack();
    PlayerMenuFacts facts;
    facts.hasTrack = track.has_value();
    facts.radio = currentIsRadio();
    facts.hasFolder = currentTrackFolder(track).has_value();
    bool stopAfter = false;
    bool scheduleOn = false;
    radio::RadioRecording recording;
    if (container_) {
        if (track) {
            const auto& tracks = container_->read(library::libraryProvider).tracks();
            // Matched by id, since the playing track is a separate object from the library's
            // entry.
            facts.inLibrary = std::any_of(tracks.begin(), tracks.end(),
                                          [&](const playback::Track& t) { return t.id == track->id; });
        }
        stopAfter = container_->read(playback::stopAfterCurrentProvider);
        scheduleOn = container_->read(playback::volumeScheduleProvider).enabled;
        recording = container_->read(radio::radioRecorderProvider);
    }
    const QColor text = skin.textPrimary;
    const QColor secondary = skin.textSecondary;
    QList<PlayerMenuRowSpec> rows;
    for (const PlayerMenuItem item : playerMenuItems(facts)) {
        // Without a default case the compiler can warn when a new menu item has no row here;
        // menuChosen() needs a matching case as well.
        switch (item) {
        case PlayerMenuItem::papka:
            rows.append({item, icons::folderOpenRounded, skin.accent, t.showInFolder(), text});
            break;
        case PlayerMenuItem::record:
            // One item serves both ways: while a recording runs it becomes the stop row and
            // carries the time and size reached so far.
            if (recording.isRecording) {
                const QColor red = QColor::fromRgba(kMenuRecordingRed);
                rows.append({item, icons::stopRounded, red,
                             t.stopRecording() + QStringLiteral(" · ") +
                                 recordingProgressText(recording.seconds, recording.bytes),
                             text});
            } else {
                rows.append({item, fiberRecordIcon, skin.accent, t.recordRadio(), text});
            }
            break;
        case PlayerMenuItem::lyrics: rows.append({item, lyricsIcon, text, t.lyrics(), text}); break;
        case PlayerMenuItem::skin:
            rows.append({.item = item, .icon = paletteIcon, .iconColour = text, .text = t.appearance(),
                         .textColour = text, .dividerBefore = true});
            break;
        case PlayerMenuItem::sleep: rows.append({item, bedtimeIcon, text, t.sleepTimer(), text}); break;
        case PlayerMenuItem::stopAfter:
            rows.append({.item = item, .icon = stopAfter ? stopFilledIcon : stopOutlinedIcon, .iconColour = text,
                         .text = t.stopAfterThisTrack(), .textColour = text, .switchOn = stopAfter});
            break;
        case PlayerMenuItem::schedule: {
            PlayerMenuRowSpec row{item, icons::scheduleRounded, scheduleOn ? skin.accent : secondary, t.navSchedule(),
                                  text};
            // The dot is set only while the schedule is on; otherwise the row keeps its default
            // and a secondary icon colour.
            if (scheduleOn) row.dot = skin.accent;
            rows.append(row);
            break;
        }
        case PlayerMenuItem::deleteTrack: {
            const QColor red = QColor::fromRgba(kMenuDeleteRed);
            rows.append({.item = item, .icon = icons::deleteOutlineRounded, .iconColour = red,
                         .text = t.deleteFromDisk(), .textColour = red, .dividerBefore = true});
            break;
        }
        case PlayerMenuItem::exit:
            rows.append({.item = item, .icon = exitIcon, .iconColour = text, .text = t.exitApp(), .textColour = text,
                         .dividerBefore = true});
            break;
        }
    }
    return rows;
}

// Takes the item as an int and turns it back into the enum, so the number must be a PlayerMenuItem
// value. The cases look at the state anew, because playback can move on while the menu is open.
void PlayerPage::menuChosen(int chosen) {
    if (!container_) return;
    switch (PlayerMenuItem(chosen)) {
    case PlayerMenuItem::papka: showInFolder(); break;
    case PlayerMenuItem::record:
        startPageTask(toggleRadioRecording(QPointer<QWidget>(this), container_, state_.currentTrack()),
                      "recording the stream");
        break;
    case PlayerMenuItem::lyrics: {
        // The lyrics of the track current now; the panel keeps them when playback moves on.
        const std::optional<playback::Track> track = container_->read(playback::playerProvider).currentTrack();
        // A missing track and an empty title both get the "untitled" text, so the panel always has
        // a heading.
        const QString title = track && !track->title.isEmpty() ? track->title : AppLocalizations::of(this).untitled();
        openLyricsSheet(this, container_, track ? std::optional(track->filePath) : std::nullopt, title);
        break;
    }
    case PlayerMenuItem::skin: openSkinSelectionPage(this, container_); break;
    case PlayerMenuItem::sleep: showSleepTimerDialog(this, container_); break;
    case PlayerMenuItem::stopAfter:
        // Flips the value held now, not the one drawn in the row, so a change made while the menu
        // was open is not overwritten by a stale one.
        container_->notifier(playback::stopAfterCurrentProvider).update([](bool on) { return !on; });
        break;
    case PlayerMenuItem::schedule: showVolumeSchedule(this, container_); break;
    case PlayerMenuItem::deleteTrack:
        // The track may have ended or been cleared since the row was drawn; then nothing is
        // deleted.
        if (state_.currentTrack())
            startPageTask(library::confirmTrackDeletion(QPointer<QWidget>(this), container_, *state_.currentTrack()),
                          "deleting the track");
        break;
    case PlayerMenuItem::exit:
        startPageTask(container_->notifier(playback::playerProvider).exitApplication(), "leaving the program");
        break;
    }
}

void PlayerPage::showInFolder() {
    const auto folder = currentTrackFolder(state_.currentTrack());
    if (!container_ || !folder) return;
    // The folder and the file to reveal are set before the library tab is opened, so the request
    // is waiting when it appears. Reading the track here counts on currentTrackFolder() giving no
    // folder when there is no track.
    container_->notifier(library::revealFolderProvider)
        .set(library::RevealFolderRequest{*folder, state_.currentTrack()->filePath});
    container_->notifier(navigationIndexProvider).set(0);
}

// Follows the gesture: a volume shows the overlay and no volume hides it. It runs on each gesture
// change, on a full refresh and when the artwork is resized.
void PlayerPage::refreshOverlay() {
    const auto volume = gesture_.overlayVolume();
    overlay_->setVisible(volume.has_value());
    if (!volume) return;
    overlay_->setVolume(*volume, SkinScope::of(this).accent);
    // The overlay is a child of the artwork, so the position is relative to it: with artwork 300
    // wide and an overlay 120 wide, x is (300 - 120) / 2 = 90.
    overlay_->move((art_->width() - overlay_->width()) / 2, (art_->height() - overlay_->height()) / 2);
    // Keeps the overlay above the artwork's other child widgets.
    overlay_->raise();
}

// A widget can hold only one layout, so the old one has to go before the new one is set. Deleting
// a layout leaves its widgets as children of content_, ready to be placed again. On the first call
// there is none, and deleting a null pointer does nothing.
void PlayerPage::arrange() {
    // The widgets stay; only the layout that places them is made anew.
    delete content_->layout();
    const auto vertical = [](QWidget* owner) {
        auto* column = new QVBoxLayout(owner);
        column->setSpacing(0);
        return column;
    };
    if (layout_.tablet) {
        auto* page = new QVBoxLayout(content_);
        page->setContentsMargins(0, 0, 0, 0);
        page->setSpacing(0);
        page->addWidget(header_);
        auto* row = new QHBoxLayout;
        page->addLayout(row, 1);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(16);
        // Artwork and column share the width equally through the same stretch of 5. In an area
        // 1000 wide, 32 go to the margins, 32 to the two gaps and 1 to the divider, which leaves
        // about 467 for each, minimum sizes permitting.
        row->addWidget(art_, 5);
        row->addWidget(divider_);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(titleRow_);
        column->addWidget(formatBar_);
        column->addWidget(radioBlock_);
        column->addSpacing(8);
        column->addWidget(progress_);
        column->addSpacing(8);
        // The only stretching item in the column: it takes the spare height, so the controls stay
        // at the bottom.
        column->addWidget(eqMonitor_, 1);
        column->addWidget(spectrum_);
        column->addSpacing(12);
        column->addWidget(controls_);
        column->addSpacing(4);
        column->addWidget(volume_);
        column->addWidget(sleepBar_);
        column->addWidget(scheduleBar_);
        column->addSpacing(8);
        row->addLayout(column, 5);
        divider_->show();
        eqMonitor_->show();
    } else {
        auto* column = vertical(content_);
        column->setContentsMargins(16, 8, 16, 8);
        column->addWidget(header_);
        // On a phone the artwork takes the spare height, and the rows around it keep their own.
        column->addWidget(art_, 1);
        column->addWidget(titleRow_);
        column->addWidget(formatBar_);
        column->addWidget(radioBlock_);
        column->addWidget(progress_);
        column->addWidget(spectrum_);
        column->addSpacing(layout_.gapAboveControls);
        column->addWidget(controls_);
        column->addSpacing(4);
        column->addWidget(volume_);
        column->addWidget(sleepBar_);
        column->addWidget(scheduleBar_);
        // These two have no place in the phone column. Left visible, they would stay where the
        // tablet layout last put them and cover other widgets.
        divider_->hide();
        eqMonitor_->hide();
    }
    arranged_ = true;
}

void PlayerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const PlayerPageLayout next = PlayerPageLayout::forArea(size());
    // Resizes arrive continuously while a window is dragged; the layout is rebuilt only when the
    // area calls for a different one.
    if (next == layout_ && arranged_) return;
    const bool tabletChanged = next.tablet != layout_.tablet;
    layout_ = next;
    arrange();
    // The step between tablet and phone also changes what the widgets are given, such as the
    // two-line limit on the track title, so moving them is not enough.
    if (tabletChanged) refresh();
}

bool PlayerPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == art_ && event->type() == QEvent::Resize) refreshOverlay();
    // The event is only observed: the base result is returned, so the artwork still handles its
    // own resize.
    return QWidget::eventFilter(watched, event);
}

bool PlayerPage::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // Placed under a skin: every part takes its colours anew.
        broadcastToDescendants(this, SkinScope::changedEventType());
        refresh();
    }
    // Texts and colours are fetched during refresh(), so one call brings in a new language or
    // skin.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    // The base call must stay: it is what hands show, hide and resize events to their handlers,
    // and with them the subscriptions and the layout.
    return QWidget::event(event);
}

}  // namespace torvelina::player
