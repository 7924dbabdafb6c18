/*
 * Builds the pane as one column of scan controls, search field, catalog chips and station list,
 * and turns input on them into calls on the radio notifier. Nothing on screen is changed by those
 * calls directly: watches on the radio state and on the player's track id store what they receive,
 * then refresh() redraws chips and rows from the stored values. Starting a station adds state of
 * the pane's own. play() marks the station as connecting, a detached coroutine awaits the start,
 * and finishPlay() clears the mark, unless the pane has been hidden or destroyed in between.
 */
#include "app/features/radio/presentation/radio_pane.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/utils/radio_badge_text.h"
#include "app/features/radio/presentation/widgets/radio_scan_controls.h"
#include "app/features/radio/presentation/widgets/radio_station_row.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr auto kConnectFailedShownFor = std::chrono::seconds(4);

QWidget* paneDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 28);"));
    return line;
}

QString chipLabel(const AppLocalizations& texts, RadioPaneChip chip) {
    switch (chip) {
        case RadioPaneChip::russia:
            return texts.countryRussia();
        case RadioPaneChip::world:
            return texts.radioSectionWorld();
        case RadioPaneChip::hiRes:
            return QStringLiteral("Hi-Res");
        case RadioPaneChip::mine:
            return texts.radioSectionMine();
        case RadioPaneChip::artists:
            return texts.wArtistShelfChip();
    }
    // Reached just by a value outside the enum; the switch has no default, so a compiler can still
    // warn about a chip added without a label.
    return {};
}

QString chipName(RadioPaneChip chip) {
    // Indexed by the chip's enum value, so the names must stay in the order in which RadioPaneChip
    // declares them: mine is 3 and gives "radioChip_mine".
    static const char* const names[] = {"russia", "world", "hiRes", "mine", "artists"};
    return QStringLiteral("radioChip_") + QLatin1String(names[std::size_t(chip)]);
}

}  // namespace

RadioPane::RadioPane(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("sidePane_radio"));
    if (container_) {
        // Captures the container rather than the pane, because a start that is still running may
        // outlive this widget. The container itself must outlive the start.
        play_ = [container = container_](radio::RadioStation station) {
            return radio::playRadioStation(container, std::move(station));
        };
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    RadioScanControls::Actions actions;
    actions.start = [this](bool deep) {
        if (!container_) return;
        // The player is asked at the moment of the click, so the scan is told whether something is
        // playing right then, not when the pane was built.
        const bool playing = container_->read(playback::playerProvider).isPlaying();
        container_->notifier(radio::radioProvider).startScan(deep, playing);
    };
    actions.stop = [this] {
        if (container_) container_->notifier(radio::radioProvider).stopScan();
    };
    actions.setScanOrder = [this](bool on) {
        if (container_) container_->notifier(radio::radioProvider).setScanOrder(on);
    };
    actions.freezeDossier = [this] {
        if (container_) container_->notifier(radio::radioProvider).freezeDossier();
    };
    scan_ = new RadioScanControls(std::move(actions), this);
    column->addWidget(scan_);
    column->addWidget(paneDivider(this));

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 8, 10, 6);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("radioSearchField"));
    search_->setFixedHeight(30);
    search_->setClearButtonEnabled(false);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (!container_) return;
        // Enter on an empty field is passed on too, as an empty query. The search is a task, so it
        // runs detached and the key handler returns at once.
        startDetached(container_->notifier(radio::radioProvider).search(search_->text().trimmed()),
                      "radio search");
    });

    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(10, 2, 10, 8);
    chipRow->setSpacing(4);
    for (RadioPaneChip chip : kRadioPaneChips) {
        auto* button = new LabelledButton(this);
        button->setObjectName(chipName(chip));
        button->setFixedHeight(24);
        connect(button, &QAbstractButton::clicked, this, [this, chip] { tapChip(chip); });
        // The equal stretch factor shares the row's spare width evenly among the five chips.
        chipRow->addWidget(button, 1);
        chips_[std::size_t(chip)] = button;
    }
    column->addLayout(chipRow);
    column->addWidget(paneDivider(this));

    listArea_ = new QStackedWidget(this);
    auto* spinnerPage = new QWidget(listArea_);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage);
    spinner_ = new BusySpinner(20, SkinScope::of(this).accent, spinnerPage);
    spinner_->setObjectName(QStringLiteral("radioListSpinner"));
    spinnerLayout->addWidget(spinner_, 0, Qt::AlignHCenter | Qt::AlignTop);
    spinnerLayout->addStretch(1);
    // The order in which pages are added fixes their indexes: spinner 0, empty text 1, list 2.
    // refresh(), showsSpinner() and showsEmptyText() use these bare numbers, so a page added in
    // between would break them.
    listArea_->addWidget(spinnerPage);
    empty_ = new QLabel(listArea_);
    empty_->setObjectName(QStringLiteral("radioNoStations"));
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setWordWrap(true);
    empty_->setContentsMargins(16, 24, 16, 16);
    listArea_->addWidget(empty_);
    scroll_ = new QScrollArea(listArea_);
    scroll_->setObjectName(QStringLiteral("radioStationList"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the holder of the rows follow the viewport's width, which is why no horizontal scroll
    // bar is needed.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* rowsHolder = new QWidget;
    rowsHolder->setAutoFillBackground(false);
    rowColumn_ = new QVBoxLayout(rowsHolder);
    rowColumn_->setContentsMargins(0, 0, 0, 0);
    rowColumn_->setSpacing(0);
    // This stretch stays the last item of the column and takes the spare height, so that a short
    // list sits at the top instead of spreading out.
    rowColumn_->addStretch(1);
    scroll_->setWidget(rowsHolder);
    listArea_->addWidget(scroll_);
    column->addWidget(listArea_, 1);

    if (container_) {
        // The watches are set up after the widgets, because their callbacks run refresh(), which
        // uses the scan controls, the chips, the page stack and the row column.
        radio_ = container_->watch(radio::radioProvider,
                                   [this](const radio::RadioState& state) { follow(state); });
        // Just the track's id is selected, since that is enough to mark the current row; the rest
        // of the player state has no part in it. No track gives an empty optional, which matches
        // no row.
        track_ = container_->watch(select(playback::playerProvider,
                                          [](const playback::PlayerState& state) -> std::optional<QString> {
                                              if (const auto& track = state.currentTrack()) return track->id;
                                              return std::nullopt;
                                          }),
                                   [this](const std::optional<QString>& id) {
                                       currentTrackId_ = id;
                                       refresh();
                                   });
        search_->setText(state_.query);
    }
    refreshTexts();
    refresh();
}

RadioPane::~RadioPane() = default;

bool RadioPane::showsSpinner() const { return listArea_->currentIndex() == 0; }
bool RadioPane::showsEmptyText() const { return listArea_->currentIndex() == 1; }

void RadioPane::follow(const radio::RadioState& state) {
    state_ = state;
    refresh();
}

void RadioPane::showEvent(QShowEvent* event) {
    // A new visit: the search field starts from the radio's query and no spinner survives.
    search_->setText(state_.query);
    QWidget::showEvent(event);
}

void RadioPane::hideEvent(QHideEvent* event) {
    // Makes starts still under way stale: one begun in visit 3 returns with 3, finds visit_ at 4,
    // and finishPlay() drops its result without a message.
    ++visit_;
    // The stale start will no longer clear its own mark, so the mark has to go here, or the row
    // would still show it at the next visit.
    connectingId_.reset();
    refresh();
    QWidget::hideEvent(event);
}

void RadioPane::tapChip(RadioPaneChip chip) {
    if (!container_) return;
    auto& radio = container_->notifier(radio::radioProvider);
    const auto mode = radioPaneChipMode(chip);
    // The artists chip has no catalog mode. It changes the genre and leaves the mode alone, so the
    // mode in the state is kept while the shelf is open.
    if (!mode) {
        radio.selectGenre(radio::RadioGenre::artist);
        return;
    }
    // The artist genre has to be left when a catalog chip is tapped, because
    // radioPaneChipSelected() marks no catalog chip while it is selected. Other genres are kept.
    if (state_.selectedGenre == radio::RadioGenre::artist) radio.selectGenre(radio::RadioGenre::all);
    startDetached(radio.selectMode(*mode), "radio mode");
}

void RadioPane::play(const radio::RadioStation& station) {
    if (!play_) return;
    // Set and drawn before the start is launched, so the row reacts to the click at once. A second
    // click on another station simply moves the mark there.
    connectingId_ = station.id;
    refresh();
    startDetached(playStation(QPointer<RadioPane>(this), visit_, play_, station), "radio pane play");
}

// Static, with its parameters by value, because the pane can be deleted while the start is
// awaited. The coroutine keeps its own copies of the callable and the station, and reaches the
// pane only through the QPointer.
QCoro::Task<> RadioPane::playStation(QPointer<RadioPane> pane, quint64 visit, Play play,
                                     radio::RadioStation station) {
    bool becameCurrent = false;
    try {
        becameCurrent = co_await play(station);
    } catch (const std::exception&) {
        becameCurrent = false;  // a start that threw did not make the station current either
    }
    // The QPointer is null once the pane is gone, so it must be tested after the await, not before
    // it.
    if (pane) pane->finishPlay(visit, station.id, becameCurrent);
}

void RadioPane::finishPlay(quint64 visit, const QString& stationId, bool becameCurrent) {
    if (visit != visit_) return;  // the tab was left meanwhile: nothing to show
    // A later start owns the spinner now; only this start's own spinner goes.
    if (connectingId_ == stationId) connectingId_.reset();
    // With station A started and then B, connectingId_ holds B when A returns, so this redraw
    // still shows B as connecting.
    refresh();
    if (!becameCurrent)
        SnackBar::show(this, AppLocalizations::of(this).stationConnectFailed(), kConnectFailedShownFor);
}

void RadioPane::refreshTexts() {
    const AppLocalizations& texts = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    search_->setPlaceholderText(texts.stationNameHint());
    // refreshTexts() runs again on each language or skin change; adding the leading icon only when
    // the field has no action keeps icons from piling up.
    const auto actionsNow = search_->actions();
    if (actionsNow.isEmpty())
        search_->addAction(
            QIcon(MaterialIcons::pixmap(icons::searchRounded, 16, skin.textSecondary, devicePixelRatioF())),
            QLineEdit::LeadingPosition);
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgba(255,255,255,14); border: 1px solid %1; "
                       "border-radius: 8px; color: %2; padding: 0 6px; font-size: 12px; }")
            .arg(skin.border.name(), skin.textPrimary.name()));
    for (RadioPaneChip chip : kRadioPaneChips) chips_[std::size_t(chip)]->setText(chipLabel(texts, chip));
    empty_->setText(texts.wNoStations());
    styleLabel(empty_, {skin.textSecondary, 12, 400, skin.bodyFont});
}

// Brings the whole pane in line with the stored state and may be called at any time after
// construction. It only reads that state, so repeated calls are harmless.
void RadioPane::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    scan_->setState(state_);
    for (RadioPaneChip chip : kRadioPaneChips) {
        const bool selected = radioPaneChipSelected(chip, state_);
        LabelledButton::Look look;
        look.radius = 12;
        look.fontPixelSize = 11;
        look.bold = selected;
        look.fill = selected ? skin.accent : QColor(0x1A, 0x1A, 0x20);
        look.rim = selected ? skin.accent : QColor(0x4A, 0x4A, 0x52);
        look.foreground = selected ? QColor::fromRgba(0xFF0A0A0A) : QColor::fromRgba(0xFF9A9AA2);
        chips_[std::size_t(chip)]->setLook(look);
        // Must come before setChecked(), which Qt ignores on a button that is not checkable.
        chips_[std::size_t(chip)]->setCheckable(true);
        chips_[std::size_t(chip)]->setChecked(selected);
    }

    const QList<radio::RadioStation> visible = state_.visibleStations();
    if (visible.isEmpty()) {
        // Spinner and empty text appear only when there is nothing to list. Stations already
        // visible stay on screen during a load.
        listArea_->setCurrentIndex(state_.isLoading ? 0 : 1);
    } else {
        listArea_->setCurrentIndex(2);
    }
    // Rows are reused; only a longer list makes new ones.
    while (rows_.size() > visible.size()) {
        // Rows are tied to positions, not stations, so it does not matter which one goes; taking
        // the last leaves the other indexes intact.
        RadioStationRow* gone = rows_.takeLast();
        rowColumn_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();  // the change may come from this row's own heart
    }
    while (rows_.size() < visible.size()) {
        auto* row =
            new RadioStationRow([this](const radio::RadioStation& station) { play(station); },
                                [this](const radio::RadioStation& station) {
                                    if (container_)
                                        container_->notifier(radio::radioProvider).toggleFavorite(station);
                                },
                                container_);
        // Inserts before the closing stretch: with three rows the column counts four items, and
        // the new row goes in at index 3. The layout also gives the row its parent.
        rowColumn_->insertWidget(rowColumn_->count() - 1, row);
        rows_.append(row);
    }
    auto* radio = container_ ? &container_->notifier(radio::radioProvider) : nullptr;
    // Both loops above have made the two lists equally long, so one index serves both. Each row
    // gets its complete inputs again, since it may have shown another station before.
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const radio::RadioStation& station = visible[i];
        RadioStationRow::Inputs inputs;
        inputs.station = station;
        // The player's track id for a station is compared with the "radio_" prefix, so station
        // "42" is current when the track is "radio_42". connectingId_ holds the bare id.
        inputs.isCurrent = currentTrackId_ == QStringLiteral("radio_") + station.id;
        inputs.isConnecting = connectingId_ == station.id;
        inputs.badge = radio::RadioBadgeText::describe(state_.scanFor(station), state_.standingOf(station));
        inputs.isFavorite = radio && radio->isFavorite(station);
        rows_[i]->setInputs(inputs);
    }
    listed_ = visible;
}

bool RadioPane::event(QEvent* event) {
    // Texts come from the localizations and colours from the skin, and refreshTexts() sets both
    // kinds, so either change runs the same two steps.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) {
        refreshTexts();
        refresh();
    }
    return QWidget::event(event);
}

}  // namespace torvelina
