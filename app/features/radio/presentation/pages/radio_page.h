#pragma once
// The desktop's radio page, kept alive by the shell so its search text, scroll position and
// order survive while other pages are shown: the header (title, relay note, add and refresh),
// the search field with the radar button, the mode tabs, the single-artist radio tile and the
// genre chips (or, while the radar is open, the radar panel in their place), and the station
// content (loading, error, empty, or the station list with its alphabet bar). Every
// change of the radio goes through the radio notifier and playRadioStation.

#include "app/features/radio/presentation/providers/radio_state.h"
#include "app/features/radio/presentation/radio_page_rules.h"
#include "app/features/radio/presentation/radio_search_debounce.h"
#include "platform/state/clock.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QScrollArea;

namespace torvelina {

class AlphabetIndexBar;
class BusySpinner;
class IconButton;
class LabelledButton;
class RadarPanel;
class RadarScanTile;
class RadioArtistTile;
class RadioModeTab;
class RadioStationListView;

class RadioPage : public QWidget {
    Q_OBJECT
public:
    // Starts a station; answers whether it became the player's current track.
    using Play = std::function<QCoro::Task<bool>(radio::RadioStation)>;
    static constexpr std::chrono::milliseconds kResortDelay{1500};
    static constexpr std::chrono::milliseconds kErrorNoteDelay{1500};

    explicit RadioPage(ProviderContainer* container, Clock& clock = Clock::system(), QWidget* parent = nullptr);
    ~RadioPage() override;

    void setPlay(Play play) { play_ = std::move(play); }
    // Settings kept by features above this one; whoever makes the page follows them for it.
    void setQuietDriving(bool on);
    void setAlphabetWanted(bool on);
    // Holds a subscription for as long as the page lives.
    void keep(Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }

    QLineEdit* searchField() const { return search_; }
    IconButton* addButton() const { return add_; }
    IconButton* refreshButton() const { return refresh_; }
    RadioModeTab* tab(radio::RadioMode mode) const;
    RadioArtistTile* artistTile() const { return artistTile_; }
    LabelledButton* genreChip(radio::RadioGenre genre) const;
    RadioStationListView* list() const { return list_; }
    AlphabetIndexBar* alphabetBar() const { return alphabet_; }
    RadarScanTile* radarButton() const { return radarButton_; }
    RadarPanel* radarPanel() const { return radar_; }
    bool radarOpen() const { return radarOpen_; }
    QLabel* relayNote() const { return relayNote_; }
    QLabel* loadingText() const { return loadingText_; }
    BusySpinner* loadingSpinner() const { return loadingSpinner_; }
    QLabel* errorText() const { return errorText_; }
    QLabel* emptyText() const { return emptyText_; }
    RadioContentView contentView() const { return contentView_; }
    const QList<radio::RadioStation>& displayed() const { return displayed_; }
    const QSet<QString>& warmedSnapshot() const { return warmedSnapshot_; }
    bool addStationOpen() const { return addStationOpen_; }
    const std::optional<QString>& pendingStationId() const { return pendingStationId_; }
    bool quiet() const { return quiet_; }

    // The row's actions, as a click on it does.
    void tapStation(const radio::RadioStation& station);
    void toggleWarmupOf(const radio::RadioStation& station);
    // The header's add button.
    void showAddStationDialog();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<> playStation(QPointer<RadioPage> page, Play play, radio::RadioStation station);
    static QCoro::Task<> openAddStation(QPointer<RadioPage> page, ProviderContainer* container);
    static QCoro::Task<> resortLater(QPointer<RadioPage> page, Clock& clock,
                                     std::shared_ptr<DelayCancellation> waits);
    static QCoro::Task<> noteErrorLater(QPointer<RadioPage> page, Clock& clock,
                                        std::shared_ptr<DelayCancellation> waits, QString text);

    QWidget* buildHeader();
    QWidget* buildSearch();
    QWidget* buildModeSelector();
    QWidget* buildGenreSelector();
    QWidget* buildRadar();
    QWidget* buildContent();
    void follow(const radio::RadioState& state);
    void rebuild();
    void refreshTexts();
    void refreshRowFacts();
    void placeAlphabet();
    void search(const QString& text);
    void selectMode(radio::RadioMode mode);
    void tapGenre(radio::RadioGenre genre);
    void playerErrorChanged(const std::optional<QString>& text);
    void scheduleWarmedResort();
    void startScan(bool deep);
    void refreshRadar();

    ProviderContainer* container_;
    Clock& clock_;
    Play play_;
    RadioSearchDebounce debounce_;
    // Ends the page's pending waits when it goes, so none is left suspended on a timer at exit.
    std::shared_ptr<DelayCancellation> waits_ = std::make_shared<DelayCancellation>();
    radio::RadioState state_;
    std::optional<QString> currentTrackId_;
    bool playing_ = false;
    bool buffering_ = false;
    bool fallback_ = false;
    std::optional<QString> lastPlayerError_;
    std::optional<radio::RadioLiveNumbers> liveNumbers_;
    bool relayUsable_ = false;
    bool drivingQuiet_ = false;
    bool quiet_ = false;
    bool alphabetWanted_ = true;
    bool radarOpen_ = false;

    std::optional<QString> pendingStationId_;
    std::optional<std::chrono::steady_clock::time_point> lastWarmupToggleAt_;
    QSet<QString> warmedSnapshot_;
    bool resortPending_ = false;
    bool snapshotSyncQueued_ = false;
    bool addStationOpen_ = false;
    bool warmupPaused_ = false;
    bool listStale_ = true;  // the displayed order and the alphabet wait to be worked out
    QList<radio::RadioStation> displayed_;
    RadioContentView contentView_ = RadioContentView::loading;

    QLabel* title_ = nullptr;
    QLabel* relayNote_ = nullptr;
    IconButton* add_ = nullptr;
    IconButton* refresh_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* clearSearch_ = nullptr;
    RadarScanTile* radarButton_ = nullptr;
    QWidget* modeSelector_ = nullptr;
    QWidget* genreSelector_ = nullptr;
    RadarPanel* radar_ = nullptr;
    std::array<RadioModeTab*, 4> tabs_{};
    RadioArtistTile* artistTile_ = nullptr;
    std::map<radio::RadioGenre, LabelledButton*> chips_;
    QStackedWidget* content_ = nullptr;
    BusySpinner* loadingSpinner_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QLabel* errorIcon_ = nullptr;
    QLabel* errorText_ = nullptr;
    LabelledButton* retry_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QWidget* listHolder_ = nullptr;
    QWidget* progressLine_ = nullptr;
    RadioStationListView* list_ = nullptr;
    AlphabetIndexBar* alphabet_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvelina
