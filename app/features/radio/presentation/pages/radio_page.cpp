/*
 * Shows the radio page: header, search, mode tabs, genre chips, radar panel and a stack of
 * loading, error, empty and list views. User actions go to the notifier of radioProvider, and the
 * new state comes back through follow(), which stores it in `state_` and calls rebuild() to redraw
 * from it. Player facts and live numbers arrive by subscriptions of their own and end in
 * refreshRowFacts(), which leaves the order of the list alone. That order follows
 * `warmedSnapshot_`, a copy of the warmed ids that may lag behind the state. Coroutines started
 * here hold the page by QPointer and test it after each wait.
 */
#include "app/features/radio/presentation/pages/radio_page.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/radio_relay_provider.h"
#include "app/features/radio/presentation/radar_panel_rules.h"
#include "app/features/radio/presentation/widgets/add_radio_station_sheet.h"
#include "app/features/radio/presentation/widgets/radar_panel.h"
#include "app/features/radio/presentation/widgets/radar_scan_tile.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/alphabet_index_bar.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina {

using radio::RadioGenre;
using radio::RadioMode;

namespace {

// What the page shows of the player.
struct RadioPlayerFacts {
    std::optional<QString> currentTrackId;
    bool playing = false;
    bool buffering = false;
    bool fallback = false;
    std::optional<QString> errorMessage;

    // Reduces the whole player state to these five facts; without a current track the id is
    // absent.
    static RadioPlayerFacts of(const playback::PlayerState& player) {
        const auto& track = player.currentTrack();
        return {track ? std::optional<QString>(track->id) : std::nullopt, player.isPlaying(),
                player.isRadioBuffering(), player.isRadioFallback(), player.errorMessage()};
    }
    // Lets two sets of facts be compared, so a player change that touches none of these fields can
    // be told from one that does.
    bool operator==(const RadioPlayerFacts&) const = default;
};

constexpr auto kPageConnectFailedShownFor = std::chrono::seconds(4);
constexpr auto kPageWarmupNoteShownFor = std::chrono::seconds(4);
constexpr auto kPageErrorNoteShownFor = std::chrono::seconds(3);
const QColor kPageErrorRed = QColor::fromRgb(0xC62828);
constexpr MaterialIcon kRadarIcon{"radar", MaterialIcon::Style::round};

QString tabLabel(const AppLocalizations& texts, RadioMode mode) {
    switch (mode) {
        case RadioMode::russia:
            return texts.radioSectionRussia();
        case RadioMode::world:
            return texts.radioSectionWorld();
        case RadioMode::hiRes:
            return QStringLiteral("Hi-Res");
        case RadioMode::favorites:
            return texts.radioSectionMine();
    }
    // Reached just for a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new mode lacks a label.
    return {};
}

// The thin line over a list that is still loading: a running accent segment, or a still line.
class RadioLoadingLine : public QWidget {
public:
    explicit RadioLoadingLine(QWidget* parent) : QWidget(parent) {
        setFixedHeight(2);
        // One repaint about every 33 ms, roughly 30 a second. The position comes from `clock_` and
        // not from counting ticks, so late ticks do not slow the segment down.
        timer_.setInterval(33);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        clock_.start();
    }
    void setLook(const QColor& colour, bool still) {
        colour_ = colour;
        still_ = still;
        // The timer runs while the line is both moving and visible. A line given its look while
        // hidden is started later by showEvent().
        if (still_ || !isVisible()) timer_.stop();
        else timer_.start();
        update();
    }

protected:
    void showEvent(QShowEvent*) override {
        if (!still_) timer_.start();
    }
    void hideEvent(QHideEvent*) override { timer_.stop(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (still_) {
            p.fillRect(rect(), colour_);
            return;
        }
        // One sweep takes 1400 ms and runs from just outside the left edge to just outside the
        // right one. At width 300 the segment is 100 wide: its left edge is at -100 for t = 0, at
        // 100 for t = 0.5 and close to 300 as t nears 1.
        const double t = double(clock_.elapsed() % 1400) / 1400.0;
        const int segment = width() / 3;
        p.fillRect(QRect(int((width() + segment) * t) - segment, 0, segment, height()), colour_);
    }

private:
    QColor colour_;
    bool still_ = false;
    QTimer timer_;
    QElapsedTimer clock_;
};

}  // namespace

// Builds the widgets first, then subscribes, then fills in texts and looks. A null container is
// allowed: the page is laid out, but `play_` stays empty and nothing is subscribed, which is why
// the handlers test `container_` before using it.
RadioPage::RadioPage(ProviderContainer* container, Clock& clock, QWidget* parent)
    : QWidget(parent),
      container_(container),
      clock_(clock),
      debounce_(clock, [this](const QString& text) { search(text); }) {
    setObjectName(QStringLiteral("page_radio"));
    if (container_) {
        // Captures the container pointer and not the page, so a start that is still running does
        // not depend on the page being alive.
        play_ = [container = container_](radio::RadioStation station) {
            return radio::playRadioStation(container, std::move(station));
        };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 0);
    column->setSpacing(12);
    column->addWidget(buildHeader());
    column->addWidget(buildSearch());
    modeSelector_ = buildModeSelector();
    column->addWidget(modeSelector_);
    genreSelector_ = buildGenreSelector();
    column->addWidget(genreSelector_);
    column->addWidget(buildRadar());
    column->addWidget(buildContent(), 1);

    if (container_) {
        ProviderContainer& c = *container_;
        // Subscriptions come after the widgets are built, because follow() and the other callbacks
        // use `list_` and its parts.
        subscriptions_.push_back(c.watch(radio::radioProvider, [this](const radio::RadioState& state) { follow(state); }));
        // Only what the rows show of the player: its position moves many times a second.
        subscriptions_.push_back(c.watch(select(playback::playerProvider, &RadioPlayerFacts::of),
                                         [this](const RadioPlayerFacts& player) {
                                             currentTrackId_ = player.currentTrackId;
                                             playing_ = player.playing;
                                             buffering_ = player.buffering;
                                             fallback_ = player.fallback;
                                             // Reads `currentTrackId_` to decide whether the error
                                             // belongs to a radio track, so the id has to be
                                             // updated above first.
                                             playerErrorChanged(player.errorMessage);
                                             refreshRowFacts();
                                         }));
        subscriptions_.push_back(
            c.watch(radio::radioLiveNumbersProvider,
                    [this](const AsyncValue<std::optional<radio::RadioLiveNumbers>>& value) {
                        // Two kinds of absence are folded into one: no value from the provider,
                        // and a value that is itself empty. Both leave `liveNumbers_` empty.
                        const auto* numbers = value.valueOrNull();
                        liveNumbers_ = numbers ? *numbers : std::nullopt;
                        refreshRowFacts();
                    }));
        subscriptions_.push_back(c.watch(radio::radioStartupProgressProvider,
                                         [this](const AsyncValue<std::optional<double>>& value) {
                                             const auto* progress = value.valueOrNull();
                                             list_->bufferingIndicator()->setProgress(progress ? *progress : std::nullopt);
                                         }));
        subscriptions_.push_back(c.watch(radio::radioRelayProvider, [this](const radio::RadioRelay& relay) {
            relayUsable_ = relay.isUsable();
            if (relayNote_) relayNote_->setVisible(relayUsable_);
        }));
        // After the first frame: the warm-up and the network, then the order's snapshot.
        QTimer::singleShot(0, this, [this] {
            auto& radio = container_->notifier(radio::radioProvider);
            radio.syncWarmup();
            startDetached(radio.syncNetworkProfile(), "radio network profile");
            // Read from the provider after syncWarmup(), so the first order uses the ids as they
            // stand then, not an earlier copy in `state_`.
            warmedSnapshot_ = container_->read(radio::radioProvider).warmedIds;
            // Without this mark rebuild() would reuse the stations ordered under the old snapshot.
            listStale_ = true;
            rebuild();
        });
    }
    refreshTexts();
    rebuild();
}

// Adds to the skin's own quiet setting and does not replace it: with a quiet skin the page stays
// quiet after this is switched off. The ordered stations are reused, as `listStale_` is not
// touched.
void RadioPage::setQuietDriving(bool on) {
    drivingQuiet_ = on;
    rebuild();
}

void RadioPage::setAlphabetWanted(bool on) {
    alphabetWanted_ = on;
    rebuild();
}

RadioPage::~RadioPage() {
    // Drops a search that is still waiting for the typing to pause, since its callback would call
    // into this page.
    debounce_.cancel();
    // resortLater() and noteErrorLater() wait on this shared object and end without touching the
    // page when their delay reports that it did not elapse.
    waits_->cancel();
    // Ends the subscriptions before the members are destroyed, as their callbacks write to those
    // members.
    subscriptions_.clear();
    // No call into the container here: at shutdown it is gone before the shell's pages.
}

RadioModeTab* RadioPage::tab(RadioMode mode) const {
    for (RadioModeTab* tab : tabs_)
        if (tab->mode() == mode) return tab;
    return nullptr;
}

// Gives nullptr for a genre without a chip, which includes RadioGenre::artist, since
// buildGenreSelector() skips it.
LabelledButton* RadioPage::genreChip(RadioGenre genre) const {
    const auto found = chips_.find(genre);
    return found == chips_.end() ? nullptr : found->second;
}

QWidget* RadioPage::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new QLabel(QStringLiteral("TORVELINA RADIO"), header);
    title_->setObjectName(QStringLiteral("radioTitle"));
    titles->addWidget(title_);
    relayNote_ = new QLabel(header);
    relayNote_->setObjectName(QStringLiteral("radioRelayNote"));
    relayNote_->hide();
    titles->addWidget(relayNote_);
    row->addLayout(titles, 1);
    add_ = new IconButton(icons::addLinkRounded, 22, header);
    add_->setObjectName(QStringLiteral("radioAddStation"));
    refresh_ = new IconButton(icons::refreshRounded, 22, header);
    refresh_->setObjectName(QStringLiteral("radioRefresh"));
    row->addWidget(add_);
    row->addWidget(refresh_);
    connect(add_, &QAbstractButton::clicked, this, &RadioPage::showAddStationDialog);
    connect(refresh_, &QAbstractButton::clicked, this, [this] {
        // A search still waiting would otherwise run after the mode has been selected again and
        // bring the old text back. The same cancel, clear and select sequence is used by the mode
        // tabs.
        debounce_.cancel();
        search_->clear();
        selectMode(state_.mode);
    });
    return header;
}

QWidget* RadioPage::buildSearch() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    search_ = new QLineEdit(holder);
    search_->setObjectName(QStringLiteral("radioPageSearch"));
    search_->setFixedHeight(38);
    clearSearch_ = new QAction(search_);
    clearSearch_->setObjectName(QStringLiteral("radioClearSearch"));
    clearSearch_->setVisible(false);
    search_->addAction(clearSearch_, QLineEdit::TrailingPosition);
    connect(clearSearch_, &QAction::triggered, this, [this] {
        search_->clear();
        clearSearch_->setVisible(false);
        // clear() is a change made by the program and emits no textEdited, so the debouncer has to
        // be told separately that the text is gone.
        debounce_.cleared();
    });
    // textEdited comes from the user's typing alone, so clearing the field from code does not
    // start a search here.
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) {
        clearSearch_->setVisible(!text.isEmpty());
        debounce_.edited(text);
    });
    // textChanged also covers changes made from code, which keeps the clear button in step after
    // calls such as search_->clear() in startScan().
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { clearSearch_->setVisible(!text.isEmpty()); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { debounce_.submitted(search_->text()); });
    row->addWidget(search_, 1);
    radarButton_ = new RadarScanTile(holder);
    radarButton_->setObjectName(QStringLiteral("radioRadarButton"));
    // Whether the panel is open is kept in the page, not in the radio state, so opening it does
    // not go through the provider; rebuild() applies it.
    connect(radarButton_, &QAbstractButton::clicked, this, [this] {
        radarOpen_ = !radarOpen_;
        rebuild();
    });
    row->addWidget(radarButton_);
    return holder;
}

// The panel gets callbacks and no container. Starting goes through startScan() so that the search
// is reset first; stopping and freezing go straight to the notifier and do nothing without a
// container.
QWidget* RadioPage::buildRadar() {
    RadarPanel::Actions actions;
    actions.start = [this](bool deep) { startScan(deep); };
    actions.stop = [this] {
        if (container_) container_->notifier(radio::radioProvider).stopScan();
    };
    actions.freezeDossier = [this] {
        if (container_) container_->notifier(radio::radioProvider).freezeDossier();
    };
    radar_ = new RadarPanel(std::move(actions), this);
    radar_->hide();
    return radar_;
}

// Clears the search before the scan begins and passes on whether the player is playing, as last
// reported by the player subscription.
void RadioPage::startScan(bool deep) {
    debounce_.cancel();
    search_->clear();
    rebuild();
    if (container_) container_->notifier(radio::radioProvider).startScan(deep, playing_);
}

// Chooses the button's look from two facts. An open panel gives a solid accent fill; a closed
// panel with a scan running gives a faint accent fill with a frame, so the scan stays noticeable;
// otherwise the button has the plain surface look. The panel takes the place of the mode and genre
// selectors while it is open.
void RadioPage::refreshRadar() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    const bool running = radio::isScanRunning(state_.scanPhase);
    RadarScanTile::Look look;
    look.centred = true;
    look.family = skin.bodyFont;
    look.titlePx = 12;
    look.icon = skin.accent;
    look.content = skin.textPrimary;
    if (radarOpen_) {
        look.fill = skin.accent;
        look.content = skin.background;
        look.icon = skin.background;
    } else if (running) {
        look.fill = skin.accent;
        look.fill.setAlphaF(0.22f);
        look.frame = skin.accent;
    } else {
        look.fill = skin.surface;
        look.frame = skin.border;
    }
    radarButton_->setContent(kRadarIcon, radarButtonLabel(radarOpen_, running, texts), QString(), look);
    radarButton_->setAccessibleName(radarButtonAccessibleName(radarOpen_, running, texts));
    radarButton_->setToolTip(radarButton_->accessibleName());
    modeSelector_->setVisible(!radarOpen_);
    genreSelector_->setVisible(!radarOpen_);
    radar_->setVisible(radarOpen_);
    // A closed panel is not fed with state. It catches up when it is opened, because the button's
    // handler calls rebuild(), which comes here.
    if (radarOpen_)
        radar_->setState(state_, std::chrono::time_point_cast<std::chrono::microseconds>(clock_.wallNow()), quiet_);
}

QWidget* RadioPage::buildModeSelector() {
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (std::size_t i = 0; i < kRadioPageTabs.size(); ++i) {
        const RadioMode mode = kRadioPageTabs[i];
        auto* tab = new RadioModeTab(mode, holder);
        tab->setObjectName(QStringLiteral("radioTab_") + radio::radioModeName(mode));
        // `mode` is captured by value because the loop variable is gone by the time of the click.
        connect(tab, &QAbstractButton::clicked, this, [this, mode] {
            debounce_.cancel();
            search_->clear();
            selectMode(mode);
        });
        row->addWidget(tab, 1);
        tabs_[i] = tab;
    }
    column->addLayout(row);
    artistTile_ = new RadioArtistTile(holder);
    artistTile_->setObjectName(QStringLiteral("radioArtistTile"));
    // The artist tile selects a genre, not a mode, and leaves the search text as it is, unlike the
    // tabs above.
    connect(artistTile_, &QAbstractButton::clicked, this, [this] {
        if (container_) container_->notifier(radio::radioProvider).selectGenre(RadioGenre::artist);
    });
    column->addWidget(artistTile_);
    return holder;
}

QWidget* RadioPage::buildGenreSelector() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("radioGenres"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(44);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 2, 0, 8);
    row->setSpacing(6);
    for (RadioGenre genre : radio::kRadioGenres) {
        // This genre is reached through the artist tile of the mode selector, so a chip would
        // offer it twice.
        if (genre == RadioGenre::artist) continue;
        auto* chip = new LabelledButton(strip);
        chip->setObjectName(QStringLiteral("radioGenre_") + radio::RadioGenreDetails::name(genre));
        chip->setFixedHeight(30);
        connect(chip, &QAbstractButton::clicked, this, [this, genre] { tapGenre(genre); });
        row->addWidget(chip);
        chips_[genre] = chip;
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    return scroll;
}

// The order of the addWidget calls on `content_` fixes the page numbers that rebuild() uses: 0
// loading, 1 error, 2 empty, 3 list. Inserting or moving a view here means changing the numbers
// there.
QWidget* RadioPage::buildContent() {
    content_ = new QStackedWidget(this);
    content_->setObjectName(QStringLiteral("radioContent"));

    auto* loading = new QWidget(content_);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingSpinner_ = new BusySpinner(28, SkinScope::of(this).accent, loading);
    loadingSpinner_->setObjectName(QStringLiteral("radioLoadingSpinner"));
    loadingText_ = new QLabel(loading);
    loadingText_->setObjectName(QStringLiteral("radioLoadingText"));
    loadingText_->setAlignment(Qt::AlignCenter);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(loadingSpinner_, 0, Qt::AlignCenter);
    loadingColumn->addWidget(loadingText_, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    content_->addWidget(loading);

    auto* error = new QWidget(content_);
    auto* errorColumn = new QVBoxLayout(error);
    errorIcon_ = new QLabel(error);
    errorIcon_->setAlignment(Qt::AlignCenter);
    errorText_ = new QLabel(error);
    errorText_->setObjectName(QStringLiteral("radioErrorText"));
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    retry_ = new LabelledButton(error);
    retry_->setObjectName(QStringLiteral("radioRetry"));
    retry_->setMaterialIcon(icons::refreshRounded);
    retry_->setFixedHeight(36);
    // Selecting the current mode once more is how a failed load is tried again; the refresh button
    // takes the same way after clearing the search.
    connect(retry_, &QAbstractButton::clicked, this, [this] { selectMode(state_.mode); });
    errorColumn->addStretch(1);
    errorColumn->addWidget(errorIcon_, 0, Qt::AlignCenter);
    errorColumn->addWidget(errorText_, 0, Qt::AlignCenter);
    errorColumn->addWidget(retry_, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    content_->addWidget(error);

    emptyText_ = new QLabel(content_);
    emptyText_->setObjectName(QStringLiteral("radioEmptyText"));
    emptyText_->setAlignment(Qt::AlignCenter);
    content_->addWidget(emptyText_);

    // This holder has no layout. Its list, loading line and alphabet bar overlap and are
    // positioned by placeAlphabet(), so a new child needs a place there.
    listHolder_ = new QWidget(content_);
    RadioStationListView::Actions actions;
    actions.tap = [this](const radio::RadioStation& station) { tapStation(station); };
    actions.heart = [this](const radio::RadioStation& station) {
        // The release that ends a completed hold is no press of the button.
        if (radioTapGuarded(lastWarmupToggleAt_, clock_.now())) return;
        if (container_) container_->notifier(radio::radioProvider).toggleFavorite(station);
    };
    actions.hold = [this](const radio::RadioStation& station) { toggleWarmupOf(station); };
    list_ = new RadioStationListView(std::move(actions), clock_, listHolder_);
    // Points to the page's own member, whose address stays the same when follow() assigns a new
    // state to it.
    list_->setRadioState(&state_);
    if (container_) list_->stationModel()->setLogos(container_->read(radio::stationLogoPicturesProvider));
    progressLine_ = new RadioLoadingLine(listHolder_);
    progressLine_->setObjectName(QStringLiteral("radioListLoadingLine"));
    progressLine_->hide();
    alphabet_ = new AlphabetIndexBar(listHolder_);
    alphabet_->setObjectName(QStringLiteral("radioAlphabetBar"));
    // An entry's index is a row number, so the target is that number times the row pitch in
    // pixels. The cap at the maximum covers entries near the end, whose row cannot be scrolled to
    // the top.
    alphabet_->setOnSelect([this](const AlphabetIndexEntry& entry) {
        QScrollBar* bar = list_->verticalScrollBar();
        bar->setValue(std::min(entry.index * kRadioRowPitch, bar->maximum()));
    });
    content_->addWidget(listHolder_);
    return content_;
}

void RadioPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAlphabet();
}

void RadioPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The page goes when another page takes its place in a window that stays. A window that is
    // minimised, closed or torn down (its container may be gone by then) takes nothing along.
    if (event->spontaneous() || !container_ || !window()->isVisible()) return;
    // Remembers that the pause came from here, so showEvent() resumes the warm-up just in that
    // case. The first show after construction therefore does nothing; the deferred start in the
    // constructor covers it.
    warmupPaused_ = true;
    container_->notifier(radio::radioProvider).pauseWarmup();
}

void RadioPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window. hideEvent()
    // paused nothing for those, so there is nothing to resume.
    if (event->spontaneous() || !container_ || !warmupPaused_) return;
    warmupPaused_ = false;
    container_->notifier(radio::radioProvider).syncWarmup();
}

// Has to run after the bar's visibility or the size of the area changes, as both decide the width
// of the list.
void RadioPage::placeAlphabet() {
    const QRect area = listHolder_->rect();
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false while
    // the page is not on screen, and the list would then be laid out as if there were no bar.
    const bool bar = !alphabet_->isHidden();
    // An area 400 pixels wide leaves the list 356 with the bar and 390 without it. The lower bound
    // of 0 covers an area narrower than the margin, as can occur before the first layout.
    list_->setGeometry(0, 0, std::max(0, area.width() - (bar ? 44 : 10)), area.height());
    progressLine_->setGeometry(0, 0, area.width(), 2);
    alphabet_->setGeometry(area.width() - AlphabetIndexBar::kWidth, 4, AlphabetIndexBar::kWidth,
                           std::max(0, area.height() - 8));
    // The line shares the top two pixels with the list, which would cover it if it lay above.
    progressLine_->raise();
}

// Every new radio state enters the page here. It marks the stations stale, so the rebuild() that
// follows orders and filters them again.
void RadioPage::follow(const radio::RadioState& state) {
    state_ = state;
    listStale_ = true;
    list_->setRadioState(&state_);
    rebuild();
}

void RadioPage::search(const QString& text) {
    // The task runs detached and its outcome is not read here; results reach the page as a new
    // state through follow(). selectMode() works the same way.
    if (container_) startDetached(container_->notifier(radio::radioProvider).search(text), "radio search");
}

void RadioPage::selectMode(RadioMode mode) {
    if (container_) startDetached(container_->notifier(radio::radioProvider).selectMode(mode), "radio mode");
}

void RadioPage::tapGenre(RadioGenre genre) {
    if (!container_) return;
    auto& radio = container_->notifier(radio::radioProvider);
    // While the artist genre is selected the chips choose a genre within it, so the tap goes to
    // another method and the artist selection itself is not replaced from here.
    if (state_.selectedGenre == RadioGenre::artist) radio.selectArtistGenre(genre);
    else radio.selectGenre(genre);
}

// Brings the whole page in line with `state_`, the skin and the page's own switches, and may be
// called at any time after a change of these. The costly work on the stations is done just when
// `listStale_` is set; a caller that changes what is listed must set it first. Until `list_`
// exists the call does nothing.
void RadioPage::rebuild() {
    if (!list_) return;
    const PlayerSkin& skin = SkinScope::of(this);
    // Worked out before anything else, because refreshRadar(), the tabs, the loading views and
    // refreshRowFacts() all read it.
    quiet_ = skin.quiet || drivingQuiet_;

    // The snapshot follows the warmed ids after the frame unless a re-sort waits.
    if (!resortPending_ && warmedSnapshot_ != state_.warmedIds && !snapshotSyncQueued_) {
        // One sync is queued at a time, however often rebuild() runs before it fires. The
        // rebuild() inside the callback queues no further one, as the snapshot then equals the
        // ids.
        snapshotSyncQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            snapshotSyncQueued_ = false;
            // Tested again because a station may have been held after the sync was queued;
            // resortLater() then updates the snapshot.
            if (resortPending_) return;
            warmedSnapshot_ = state_.warmedIds;
            listStale_ = true;
            rebuild();
        });
    }

    refreshRadar();
    for (RadioModeTab* tab : tabs_) tab->setLook(skin, radioModeTabSelected(tab->mode(), state_), quiet_);
    const bool artist = state_.selectedGenre == RadioGenre::artist;
    const AppLocalizations& texts = AppLocalizations::of(this);
    artistTile_->setLook(skin, artist, texts.artistRadioTitle(),
                         state_.artistStations.isEmpty() ? texts.artistRadioSubtitle()
                                                         : texts.artistRadioSubtitleCount(int(state_.artistStations.size())));
    const RadioGenre highlighted = radioHighlightedGenre(state_);
    for (auto& [genre, chip] : chips_) {
        const bool on = genre == highlighted;
        LabelledButton::Look look;
        look.radius = 15;
        look.fontPixelSize = 12;
        look.bold = on;
        look.fill = on ? skin.accent : skin.surface;
        look.rim = on ? skin.accent : skin.border;
        look.foreground = on ? skin.background : skin.textSecondary;
        chip->setLook(look);
        chip->setCheckable(true);
        chip->setChecked(on);
    }

    // Ordering, filtering and indexing thousands of stations waits for a change of the radio or of
    // the warmed snapshot; a change of the look or of a setting reuses them.
    const bool listStale = listStale_;
    if (listStale) {
        // Cleared at once, while the local copy still tells the later part of this method to pass
        // the new stations to the list and the bar.
        listStale_ = false;
        // Ordered by the snapshot and not by `state_.warmedIds`, so a station that was just held
        // keeps its row until the re-sort.
        displayed_ = radioWarmedFirst(state_.visibleStations(), state_.mode, warmedSnapshot_);
    }
    contentView_ = radioContentView(state_, displayed_.isEmpty());
    switch (contentView_) {
        case RadioContentView::loading:
            content_->setCurrentIndex(0);
            // A quiet page shows a still text in place of the spinner.
            loadingSpinner_->setVisible(!quiet_);
            loadingText_->setVisible(quiet_);
            break;
        case RadioContentView::error:
            errorText_->setText(state_.errorMessage.value_or(QString()));
            content_->setCurrentIndex(1);
            break;
        case RadioContentView::empty:
            // An empty favourites tab says that there are no favourites, but with a query typed it
            // says that nothing was found, since favourites may exist that do not match.
            emptyText_->setText(state_.mode == RadioMode::favorites && state_.query.isEmpty() ? texts.noFavoriteStations()
                                                                                              : texts.stationsNotFound());
            content_->setCurrentIndex(2);
            break;
        case RadioContentView::list:
            content_->setCurrentIndex(3);
            break;
    }
    if (listStale) {
        list_->setStations(displayed_);
        QStringList labels;
        labels.reserve(displayed_.size());
        for (const auto& station : displayed_) labels << station.name;
        // Built from the same `displayed_` as the rows, in the same order, so an entry's index is
        // the row the bar scrolls to. Updating one without the other would make the bar jump to
        // wrong stations.
        alphabet_->setEntries(buildAlphabetIndex(labels));
    }
    refreshRowFacts();
    // With fewer than two entries there is nothing to jump between, so the bar stays hidden even
    // when it is wanted.
    alphabet_->setVisible(alphabet_->entries().size() >= 2 && alphabetWanted_);
    // Marks loading that goes on while stations are already listed; a load without stations has
    // the view of its own.
    progressLine_->setVisible(state_.isLoading && contentView_ == RadioContentView::list);
    // The cast holds because buildContent() assigns a RadioLoadingLine to this member; another
    // widget there would break it.
    static_cast<RadioLoadingLine*>(progressLine_)->setLook(quiet_ ? skin.border : skin.accent, quiet_);
    // Comes last, since the width of the list depends on the bar's visibility set above.
    placeAlphabet();
}

// Gathers what the rows need besides the stations themselves and hands it over as one value.
// Player and live number changes call this directly, so they do not order the stations again.
void RadioPage::refreshRowFacts() {
    if (!list_) return;
    RadioRowFacts facts;
    facts.skin = SkinScope::of(this);
    facts.quiet = quiet_;
    facts.favouritesMode = state_.mode == RadioMode::favorites;
    for (const auto& station : state_.favorites) facts.favoriteIds.insert(station.id);
    // Outside the favourites mode the set stays empty, so the rows there are told of no warmed
    // stations.
    if (facts.favouritesMode) facts.warmedIds = state_.warmedIds;
    const QString prefix = QStringLiteral("radio_");
    // A track id "radio_abc" gives the station id "abc". A track without the prefix leaves the
    // current station unset, so no row is marked as playing.
    if (currentTrackId_ && currentTrackId_->startsWith(prefix)) facts.currentStationId = currentTrackId_->mid(prefix.size());
    facts.buffering = buffering_;
    facts.fallback = fallback_;
    facts.pendingStationId = pendingStationId_;
    facts.liveNumbers = liveNumbers_;
    list_->setFacts(std::move(facts));
}

void RadioPage::tapStation(const radio::RadioStation& station) {
    if (pendingStationId_ == station.id) return;  // its start runs: taps wait
    // Letting go after a long hold arrives as a tap as well; within the guard time after a warm-up
    // toggle it must not start the station.
    if (radioTapGuarded(lastWarmupToggleAt_, clock_.now())) return;
    if (!play_) return;
    // Set before the start so that a second tap on the same station is refused by the check above.
    // playStation() resets it whether the start succeeds, fails or throws an exception it catches.
    pendingStationId_ = station.id;
    refreshRowFacts();
    startDetached(playStation(QPointer<RadioPage>(this), play_, station), "radio page play");
}

// Takes the callback and the station by value: the copies live in the coroutine, while the
// caller's references may be gone once it is suspended. The page is reached through the QPointer,
// never through `this`.
QCoro::Task<> RadioPage::playStation(QPointer<RadioPage> page, Play play, radio::RadioStation station) {
    bool started = false;
    try {
        started = co_await play(station);
    } catch (const std::exception&) {
        started = false;  // a start that threw did not start the station either
    }
    // The page may have been destroyed during the start; its members and the message below are
    // then out of reach.
    if (!page) co_return;
    page->pendingStationId_.reset();
    page->refreshRowFacts();
    if (!started) SnackBar::show(page, AppLocalizations::of(page).stationConnectFailed(), kPageConnectFailedShownFor);
}

void RadioPage::toggleWarmupOf(const radio::RadioStation& station) {
    if (!container_) return;
    // Noted at the moment of the hold, so that the release which follows is recognised by
    // radioTapGuarded() in the tap and heart handlers.
    lastWarmupToggleAt_ = clock_.now();
    const radio::RadioWarmupOutcome outcome = container_->notifier(radio::radioProvider).toggleWarmup(station);
    // Sets `resortPending_` as well. If the toggle has already led to a rebuild() that queued a
    // snapshot sync, that sync finds the flag set and leaves the order alone.
    scheduleWarmedResort();
    const AppLocalizations& texts = AppLocalizations::of(this);
    SnackBar::show(this,
                   outcome == radio::RadioWarmupOutcome::removed ? texts.warmupRemoved(station.name)
                                                                 : texts.warmupAdded(station.name),
                   kPageWarmupNoteShownFor);
}

// Holds back the snapshot in rebuild() for the time of the delay, so the rows do not move directly
// after a hold.
void RadioPage::scheduleWarmedResort() {
    resortPending_ = true;
    startDetached(resortLater(QPointer<RadioPage>(this), clock_, waits_), "radio re-sort");
}

QCoro::Task<> RadioPage::resortLater(QPointer<RadioPage> page, Clock& clock,
                                     std::shared_ptr<DelayCancellation> waits) {
    const bool elapsed = co_await clock.delay(kResortDelay, std::move(waits));
    if (!elapsed || !page) co_return;
    // Takes the ids as they are after the delay, so later toggles are included too. The flag is
    // cleared before rebuild(), and the snapshot already equals the ids, so no extra sync is
    // queued.
    page->warmedSnapshot_ = page->state_.warmedIds;
    page->listStale_ = true;
    page->resortPending_ = false;
    page->rebuild();
}

void RadioPage::showAddStationDialog() {
    // One dialog at a time: further clicks are ignored until openAddStation() clears the flag.
    if (addStationOpen_ || !container_) return;
    addStationOpen_ = true;
    startDetached(openAddStation(QPointer<RadioPage>(this), container_), "add station sheet");
}

QCoro::Task<> RadioPage::openAddStation(QPointer<RadioPage> page, ProviderContainer* container) {
    std::optional<radio::RadioStation> added;
    try {
        added = co_await radio::showAddRadioStationDialog(page, *container);
    } catch (...) {
        // Without this reset a failed dialog would leave the flag set and the add button without
        // effect for the rest of the page's life. The exception itself goes on to the detached
        // task.
        if (page) page->addStationOpen_ = false;
        throw;
    }
    if (!page) co_return;
    page->addStationOpen_ = false;
    // Closing the dialog without adding a station gives an empty value and leaves the search as it
    // was.
    if (added) {
        page->debounce_.cancel();
        page->search_->clear();
        page->rebuild();
    }
}

// Called for every change of the player facts, so the same error text may come in repeatedly;
// comparing with the previous one notes it once. A cleared error is remembered too, so the same
// text is noted again if it returns after that.
void RadioPage::playerErrorChanged(const std::optional<QString>& text) {
    const std::optional<QString> previous = lastPlayerError_;
    lastPlayerError_ = text;
    if (!text || text == previous) return;
    // Errors of tracks that are not radio stations are left to others.
    if (!currentTrackId_ || !currentTrackId_->startsWith(QStringLiteral("radio_"))) return;
    startDetached(noteErrorLater(QPointer<RadioPage>(this), clock_, waits_, *text), "radio error note");
}

// Waits before showing the error, so a stream that recovers within the delay causes no message.
// The text is a copy, since the caller's value may be gone by then.
QCoro::Task<> RadioPage::noteErrorLater(QPointer<RadioPage> page, Clock& clock,
                                        std::shared_ptr<DelayCancellation> waits, QString text) {
    const bool elapsed = co_await clock.delay(kErrorNoteDelay, std::move(waits));
    if (!elapsed || !page) co_return;
    // Uses the facts at the end of the delay, not those from when the error came: if any radio
    // track is playing by now, the note is dropped.
    if (page->playing_ && page->currentTrackId_ && page->currentTrackId_->startsWith(QStringLiteral("radio_"))) co_return;
    SnackBar* note = SnackBar::show(page, text, kPageErrorNoteShownFor, kPageErrorRed);
    ProviderContainer* container = page->container_;
    // Captures the container pointer and not the page, so the button's action does not need the
    // page.
    note->addAction(QStringLiteral("OK"), [container] {
        if (container) container->notifier(playback::playerProvider).clearError();
    });
}

// Sets the texts, icons and colours that depend on the language and the skin but not on the radio
// state. It runs in the constructor and again on each such change, so it must not add anything
// twice.
void RadioPage::refreshTexts() {
    const AppLocalizations& texts = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    QFont titleFont(skin.titleFont);
    titleFont.setPixelSize(26);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.accent.name()));
    relayNote_->setText(texts.viaOwnServer());
    styleLabel(relayNote_, {skin.textSecondary, 12, 400, skin.bodyFont});
    add_->setToolTip(texts.addStationByLink());
    add_->setIconColor(skin.textPrimary);
    refresh_->setToolTip(texts.refreshCatalog());
    refresh_->setIconColor(skin.textPrimary);
    search_->setPlaceholderText(texts.stationNameHint());
    // The field already holds the clear action from buildSearch(). A count below two means the
    // search icon is still missing; without the check every change of language or skin would add
    // another.
    if (search_->actions().size() < 2)
        search_->addAction(
            QIcon(MaterialIcons::pixmap(icons::searchRounded, 18, skin.textSecondary, devicePixelRatioF())),
            QLineEdit::LeadingPosition);
    clearSearch_->setIcon(QIcon(MaterialIcons::pixmap(icons::closeRounded, 16, skin.textSecondary, devicePixelRatioF())));
    clearSearch_->setToolTip(texts.clearSearch());
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 10px; color: %3; "
                       "padding: 0 8px; font-size: 14px; }")
            .arg(skin.surface.name(), skin.border.name(), skin.textPrimary.name()));
    for (RadioModeTab* tab : tabs_) {
        tab->setText(tabLabel(texts, tab->mode()));
        // The accessible name repeats the visible text, so it has to be set after it on every
        // change of language.
        tab->setAccessibleName(tab->text());
    }
    artistTile_->setAccessibleName(texts.genreArtist());
    for (auto& [genre, chip] : chips_) {
        chip->setText(radio::RadioGenreDetails::label(genre));
        chip->setAccessibleName(texts.genreSemantics(radio::RadioGenreDetails::label(genre)));
    }
    loadingSpinner_->setColour(skin.accent);
    loadingText_->setText(texts.wLoading());
    styleLabel(loadingText_, {skin.textSecondary, 14, 700, skin.bodyFont});
    errorIcon_->setPixmap(MaterialIcons::pixmap(icons::radioOutlined, 44, skin.textMuted, devicePixelRatioF()));
    styleLabel(errorText_, {skin.textSecondary, 13, 400, skin.bodyFont});
    retry_->setText(texts.retry());
    LabelledButton::Look retryLook;
    retryLook.fill = skin.accent;
    retryLook.foreground = skin.background;
    retryLook.radius = 18;
    retryLook.fontPixelSize = 13;
    retry_->setLook(retryLook);
    styleLabel(emptyText_, {skin.textMuted, 13, 400, skin.bodyFont});
}

bool RadioPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) {
        // Texts come first and rebuild() second, because rebuild() sets the remaining language and
        // skin dependent parts, such as the chip colours and the message of the empty view. The
        // event still goes to QWidget afterwards.
        refreshTexts();
        rebuild();
    }
    return QWidget::event(event);
}

}  // namespace torvelina
