#pragma once
// The radio tab of the desktop's side pane: a compact station browser. Scan controls, a search
// field (Enter searches), the catalog chips and the list of the stations the radio state makes
// visible; a click plays a station, the heart adds or removes a favourite. Every action is an
// operation of the radio notifier. What the pane keeps of its own (the search text, the station
// it is starting) starts afresh each time the tab is shown again.

#include "app/features/radio/presentation/providers/radio_state.h"
#include "app/features/radio/presentation/radio_pane_rules.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace torvelina {

class BusySpinner;
class LabelledButton;
class RadioScanControls;
class RadioStationRow;

class RadioPane : public QWidget {
    Q_OBJECT
public:
    // Starts a station; answers whether it became the player's current track.
    using Play = std::function<QCoro::Task<bool>(radio::RadioStation)>;

    explicit RadioPane(ProviderContainer* container, QWidget* parent = nullptr);
    ~RadioPane() override;

    // Tests catch the starts in place of the player.
    void setPlay(Play play) { play_ = std::move(play); }

    RadioScanControls* scanControls() const { return scan_; }
    QLineEdit* searchField() const { return search_; }
    LabelledButton* chip(RadioPaneChip chip) const { return chips_[std::size_t(chip)]; }
    QList<RadioStationRow*> rows() const { return rows_; }
    bool showsSpinner() const;
    bool showsEmptyText() const;
    QLabel* emptyText() const { return empty_; }
    const std::optional<QString>& connectingId() const { return connectingId_; }

    // Starts `station` as a click on its row does.
    void play(const radio::RadioStation& station);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<> playStation(QPointer<RadioPane> pane, quint64 visit, Play play,
                                     radio::RadioStation station);
    void follow(const radio::RadioState& state);
    void refresh();
    void refreshTexts();
    void tapChip(RadioPaneChip chip);
    void finishPlay(quint64 visit, const QString& stationId, bool becameCurrent);

    ProviderContainer* container_;
    Play play_;
    radio::RadioState state_;
    std::optional<QString> currentTrackId_;
    std::optional<QString> connectingId_;
    quint64 visit_ = 0;  // a new visit of the tab each time it is shown
    RadioScanControls* scan_;
    QLineEdit* search_;
    std::array<LabelledButton*, 5> chips_{};
    QStackedWidget* listArea_;
    BusySpinner* spinner_;
    QLabel* empty_;
    QScrollArea* scroll_;
    QVBoxLayout* rowColumn_;
    QList<RadioStationRow*> rows_;
    QList<radio::RadioStation> listed_;
    Subscription radio_;
    Subscription track_;
};

}  // namespace torvelina
