#pragma once
// The playing station's face in the radar's centre: its clear logo (a shipped asset on a
// transparent ground) fitted in a square of 0.46 of the radar's shorter side (0.69 for an artist's
// station), growing in from nothing, with its opacity, over 1.2 s whenever the logo changes.
// Nothing while the station buffers, for a station the radio does not know, or for a logo that is
// not a shipped asset or cannot be read. The logo is decoded off the UI thread once per size, so a
// frame of the grow-in only draws it. Takes no pointer input.

#include "app/features/radio/domain/radio_station.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <optional>

namespace torvelina {
class FrameTicker;
}  // namespace torvelina

namespace torvelina::radio {

inline constexpr std::chrono::milliseconds kStationFaceGrowIn{1200};

// The grow-in's value (the face's scale and opacity) `elapsed` after it began: 0 at first, easing
// out to 1 at 1.2 s, and 1 from then on.
double stationFaceGrowIn(std::chrono::microseconds elapsed);
// The asset a clear logo path names (what follows "asset:"); none for any other path.
std::optional<QString> stationFaceAssetPath(const std::optional<QString>& clearLogoPath);
// The face's share of the radar's shorter side.
double stationFaceSideFactor(bool artistStation);

class StationFaceInRadarCenter : public QWidget {
    Q_OBJECT
public:
    explicit StationFaceInRadarCenter(ProviderContainer* container, QWidget* parent = nullptr);
    ~StationFaceInRadarCenter() override;

    void setScale(double scale);
    double scale() const { return scale_; }

    // The asset of the face to show, none when there is nothing to show.
    const std::optional<QString>& assetPath() const { return asset_; }
    // Whether a face is drawn now: a decoded logo of a station that is not buffering.
    bool showsFace() const;
    double growIn() const { return growIn_; }
    // The face's box at its full size (empty when nothing is shown).
    QRectF faceBox() const;

    // A frame of the grow-in, `elapsed` after it began (the ticker calls it; tests may, too).
    void tick(std::chrono::microseconds elapsed);
    bool growing() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void findStation();
    void setAsset(const std::optional<QString>& asset, bool artist);
    void decode();
    int decodePixels() const;
    static QCoro::Task<> decodeLater(QPointer<StationFaceInRadarCenter> self, QString file, int pixels,
                                     std::uint64_t generation);

    ProviderContainer* container_;
    Subscription player_;
    Subscription radio_;
    std::optional<QString> trackId_;
    bool buffering_ = false;
    std::optional<QString> asset_;
    bool artist_ = false;
    double scale_ = 1.0;
    QImage logo_;
    int logoPixels_ = 0;     // the size the logo is (being) decoded at
    bool logoShown_ = false;  // a logo of this asset has been drawn: a new size does not grow in again
    std::uint64_t generation_ = 0;
    double growIn_ = 0;
    FrameTicker* ticker_;
};

}  // namespace torvelina::radio
