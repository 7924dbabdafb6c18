#pragma once
// What plays, at the left of the transport bar: the cover, the title and under it the artist,
// each on one line cut with an ellipsis. The whole block is one tap target that opens the
// player page; without a track it shows "No track selected" over the brand and cannot be tapped.

#include "app/features/playback/domain/entities/track.h"
#include "app/features/radio/domain/radio_station.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

class ElidedLabel;
class ProviderContainer;
class TransportCover;

class TransportTrackInfo : public QWidget {
    Q_OBJECT
public:
    explicit TransportTrackInfo(QWidget* parent = nullptr);

    // `station`: the station the track plays, when it is one the radio knows; its logo is found
    // through `logos`.
    void setTrack(const std::optional<playback::Track>& track, const std::optional<radio::RadioStation>& station,
                  ProviderContainer* logos, std::function<void()> openPlayer);
    QString titleText() const;
    QString artistText() const;
    TransportCover* cover() const { return cover_; }

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshTexts();
    void restyle();

    std::optional<playback::Track> track_;
    std::function<void()> openPlayer_;
    TransportCover* cover_;
    ElidedLabel* title_;
    ElidedLabel* artist_;
    bool hovered_ = false;
};

}  // namespace torvelina
