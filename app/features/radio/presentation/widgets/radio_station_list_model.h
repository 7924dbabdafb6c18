#pragma once
// The radio page's station list: the displayed stations in order, and what every row needs to
// know about the page and the player (current station, buffering, pending start, hold, live
// numbers, slides). Rows are painted by RadioStationDelegate; a change that concerns one row
// repaints only that row. Such changes touch no item data, so they are told as look changes:
// the list view's own answer to a data change lays every item out again and repaints it all.

#include "app/core/skins/player_skin.h"
#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"
#include "app/features/radio/presentation/providers/radio_state.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

namespace torvelina {

namespace radio {
class StationLogoPictures;
}

struct RadioRowFacts {
    PlayerSkin skin;
    bool quiet = false;
    bool favouritesMode = false;
    QSet<QString> favoriteIds;
    QSet<QString> warmedIds;  // empty outside the favourites mode
    std::optional<QString> currentStationId;
    bool buffering = false;
    bool fallback = false;
    std::optional<QString> pendingStationId;
    std::optional<radio::RadioLiveNumbers> liveNumbers;
    std::optional<QString> heldStationId;
    double holdProgress = 0;
    double spinTurn = 0;  // the pending spinner's angle, 0 to 1
};

class RadioStationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setStations(const QList<radio::RadioStation>& stations);
    const QList<radio::RadioStation>& stations() const { return stations_; }
    const radio::RadioStation* station(int row) const;
    // The first displayed station with this stream URL.
    std::optional<int> rowOfStreamUrl(const QString& streamUrl) const;
    std::optional<int> rowOfStationId(const QString& id) const;

    // The radio state for the badges; kept by the page.
    void setRadioState(const radio::RadioState* state) { radio_ = state; }
    const radio::RadioState* radioState() const { return radio_; }

    // The logos the rows draw; a row whose logo arrives is repainted. Without them rows show badges.
    void setLogos(std::shared_ptr<radio::StationLogoPictures> logos);
    radio::StationLogoPictures* logos() const { return logos_.get(); }

    const RadioRowFacts& facts() const { return facts_; }
    // Repaints the rows whose look the change touches.
    void setFacts(const RadioRowFacts& facts);
    void repaintStation(const QString& id);
    void repaintAll();

    // The slide offset of each moving row, by stream URL.
    double slideOffset(const QString& streamUrl) const { return slides_.value(streamUrl, 0.0); }
    void setSlideOffsets(QHash<QString, double> offsets);
    bool hasSlides() const { return !slides_.isEmpty(); }

signals:
    // The look of one row changed, or of every row.
    void rowLookChanged(int row);
    void allLooksChanged();

private:
    QList<radio::RadioStation> stations_;
    QHash<QString, int> rowByUrl_;
    QHash<QString, int> rowById_;
    const radio::RadioState* radio_ = nullptr;
    RadioRowFacts facts_;
    QHash<QString, double> slides_;
    std::shared_ptr<radio::StationLogoPictures> logos_;
};

}  // namespace torvelina
