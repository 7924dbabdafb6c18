#pragma once
// The radio page's station list: a list view over RadioStationListModel painted by
// RadioStationDelegate. It turns pointer input into the row's actions (a tap, the heart, the
// three-second hold in the favourites), slides rows that changed place from their old position,
// turns the pending spinner and lays the buffering bar over the playing row.

#include "app/features/radio/presentation/widgets/radio_station_delegate.h"
#include "app/features/radio/presentation/widgets/radio_station_list_model.h"
#include "app/features/radio/presentation/widgets/warmup_hold.h"

#include <QElapsedTimer>
#include <QListView>
#include <QTimer>

#include <functional>
#include <optional>

namespace torvelina {

namespace radio {
class RadioBufferingIndicator;
}

class RadioStationListView : public QListView {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const radio::RadioStation&)> tap;
        std::function<void(const radio::RadioStation&)> heart;
        std::function<void(const radio::RadioStation&)> hold;
    };
    static constexpr std::chrono::seconds kHoldDuration{3};

    RadioStationListView(Actions actions, Clock& clock, QWidget* parent = nullptr);
    ~RadioStationListView() override;

    RadioStationListModel* stationModel() const { return model_; }
    RadioStationDelegate* stationDelegate() const { return delegate_; }
    radio::RadioBufferingIndicator* bufferingIndicator() const { return buffering_; }
    radio::WarmupHold& hold() { return hold_; }

    // A new order: rows whose stream URL was listed before slide from their old place.
    void setStations(const QList<radio::RadioStation>& stations);
    void setFacts(RadioRowFacts facts);
    // The row's item rectangle in the viewport (empty when the station is not listed).
    QRect rowRect(const QString& stationId) const;
    // The hold's progress is kept here; the page's facts do not carry it.
    void setRadioState(const radio::RadioState* state) { model_->setRadioState(state); }
    bool sliding() const { return !slides_.isEmpty(); }
    // Steps the row animations (the hold, the spinner, the slides); the frame timer calls it.
    void stepAnimations();

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Slide {
        double startOffset = 0;
        std::chrono::steady_clock::time_point startedAt;
    };
    void pressAt(const QPoint& point);
    void releaseAt(const QPoint& point);
    void placeBufferingBar();
    void keepFrameTimer();

    Actions actions_;
    Clock& clock_;
    RadioStationListModel* model_;
    RadioStationDelegate* delegate_;
    radio::WarmupHold hold_;
    RadioRowFacts facts_;
    std::optional<radio::RadioStation> pressed_;
    RadioStationDelegate::Hit pressedHit_ = RadioStationDelegate::Hit::none;
    QHash<QString, Slide> slides_;
    QTimer frames_;
    QElapsedTimer spin_;
    radio::RadioBufferingIndicator* buffering_;
};

}  // namespace torvelina
