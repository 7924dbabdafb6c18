/*
 * Keeps the station list together with two indexes, from stream URL and from id to row, and turns
 * every new input into as narrow a repaint notice as it can. setStations is the one place that
 * fills the list and rebuilds both indexes, and the row lookups rely on the three agreeing.
 * setFacts and setSlideOffsets store the new values before they emit, so a slot that reads the
 * model back sees the new state.
 */
#include "app/features/radio/presentation/widgets/radio_station_list_model.h"

#include "app/features/radio/presentation/widgets/station_logo_pictures.h"

namespace torvelina {

int RadioStationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(stations_.size());
}

QVariant RadioStationListModel::data(const QModelIndex& index, int role) const {
    // An invalid index has row -1, for which station() gives null, so the answer is an empty
    // QVariant.
    const radio::RadioStation* s = station(index.row());
    if (!s) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return s->name;
    return {};
}

void RadioStationListModel::setStations(const QList<radio::RadioStation>& stations) {
    if (stations == stations_) return;
    beginResetModel();
    stations_ = stations;
    rowByUrl_.clear();
    rowById_.clear();
    // Going backwards lets the first of several duplicates win: with one URL at rows 2 and 5, 5 is
    // inserted first and then replaced by 2.
    for (int i = int(stations_.size()) - 1; i >= 0; --i) {
        rowByUrl_.insert(stations_[i].streamUrl, i);
        rowById_.insert(stations_[i].id, i);
    }
    endResetModel();
}

const radio::RadioStation* RadioStationListModel::station(int row) const {
    // The pointer leads into stations_ and must not be kept across a setStations call.
    return row >= 0 && row < stations_.size() ? &stations_[row] : nullptr;
}

std::optional<int> RadioStationListModel::rowOfStreamUrl(const QString& streamUrl) const {
    const auto found = rowByUrl_.constFind(streamUrl);
    return found == rowByUrl_.cend() ? std::nullopt : std::optional<int>(*found);
}

std::optional<int> RadioStationListModel::rowOfStationId(const QString& id) const {
    const auto found = rowById_.constFind(id);
    return found == rowById_.cend() ? std::nullopt : std::optional<int>(*found);
}

void RadioStationListModel::repaintStation(const QString& id) {
    if (const auto row = rowOfStationId(id)) emit rowLookChanged(*row);
}

void RadioStationListModel::setLogos(std::shared_ptr<radio::StationLogoPictures> logos) {
    if (logos_) disconnect(logos_.get(), nullptr, this, nullptr);
    logos_ = std::move(logos);
    if (!logos_) return;
    connect(logos_.get(), &radio::StationLogoPictures::changed, this, [this](const QString& streamUrl) {
        // Searches the whole list because rowByUrl_ knows just the first row of a URL that is
        // listed twice.
        for (int row = 0; row < stations_.size(); ++row)
            if (stations_[row].streamUrl == streamUrl) emit dataChanged(index(row), index(row));
    });
}

void RadioStationListModel::repaintAll() {
    if (!stations_.isEmpty()) emit allLooksChanged();
}

void RadioStationListModel::setFacts(const RadioRowFacts& facts) {
    const RadioRowFacts before = facts_;
    facts_ = facts;
    // These fields can alter the look of many rows, so one full repaint replaces the row-by-row
    // comparison below.
    const bool wide = before.skin != facts.skin || before.quiet != facts.quiet ||
                      before.favouritesMode != facts.favouritesMode || before.favoriteIds != facts.favoriteIds ||
                      before.warmedIds != facts.warmedIds;
    if (wide) {
        repaintAll();
        return;
    }
    QSet<QString> touched;
    const auto both = [&](const std::optional<QString>& a, const std::optional<QString>& b) {
        if (a) touched.insert(*a);
        if (b) touched.insert(*b);
    };
    // Both the old and the new station are touched: when playback moves from A to B, A must lose
    // its mark and B gain it. The set merges them when the id stayed the same.
    if (before.currentStationId != facts.currentStationId || before.buffering != facts.buffering ||
        before.fallback != facts.fallback || before.liveNumbers != facts.liveNumbers)
        both(before.currentStationId, facts.currentStationId);
    if (before.pendingStationId != facts.pendingStationId || before.spinTurn != facts.spinTurn)
        both(before.pendingStationId, facts.pendingStationId);
    if (before.heldStationId != facts.heldStationId || before.holdProgress != facts.holdProgress)
        both(before.heldStationId, facts.heldStationId);
    for (const QString& id : touched) repaintStation(id);
}

void RadioStationListModel::setSlideOffsets(QHash<QString, double> offsets) {
    if (offsets == slides_) return;
    // Old and new keys are joined because a row whose slide has ended is missing from the new
    // offsets, yet needs one more paint at its resting place.
    QSet<QString> touched;
    for (auto it = slides_.cbegin(); it != slides_.cend(); ++it) touched.insert(it.key());
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) touched.insert(it.key());
    slides_ = std::move(offsets);
    for (const QString& url : touched)
        if (const auto row = rowOfStreamUrl(url)) emit rowLookChanged(*row);
}

}  // namespace torvelina
