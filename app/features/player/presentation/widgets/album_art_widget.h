#pragma once
// The large square picture of the player page: the current artwork (decoded off the UI thread at
// the size shown, an http(s) picture fetched), our brand mark when there is none, or for a station
// the radio's vessel: the radar's map, grid and sweep with the station's face in the centre and
// the radio's read-outs over it all. It carries the page's gestures: a horizontal fling changes
// the track, a vertical drag sets the volume, a long press opens the cover sheet; the arrow keys,
// Enter and the menu key do the same from the keyboard.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QVariantAnimation;

namespace torvelina {
class EtherRadarScope;
}  // namespace torvelina

namespace torvelina::radio {
class RadioRadarTelemetry;
class StationFaceInRadarCenter;
}  // namespace torvelina::radio

namespace torvelina::player {

class AlbumArtWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr double kFlingVelocity = 300;  // logical pixels per second
    static constexpr int kLongPressMs = 500;
    static constexpr int kCrossFadeMs = 400;

    struct Inputs {
        std::optional<QString> artPath{};
        bool radio = false;
        bool radioBuffering = false;  // the station is (re)filling its buffer
        bool quiet = false;           // driving mode: the radar shows no sweep
        std::function<void()> swipeLeft{};
        std::function<void()> swipeRight{};
        std::function<void()> dragStart{};
        std::function<void(double dy)> dragUpdate{};
        std::function<void()> dragEnd{};
        std::function<void()> longPress{};  // none: a long press does nothing
    };

    // The sweep's colour while a station buffers before its intake is measured.
    static constexpr QRgb kBufferingSweep = 0xFF7FE9FF;
    static constexpr double kBufferingPace = 0.85;
    static constexpr double kUnknownBufferSeconds = 10;

    // Without a container the vessel shows no station and the sweep stands still.
    explicit AlbumArtWidget(ProviderContainer* container = nullptr, QWidget* parent = nullptr);
    ~AlbumArtWidget() override;

    void setInputs(Inputs inputs);
    // The read-outs laid over the vessel (taken over as a child); none: no read-outs.
    void setTelemetry(radio::RadioRadarTelemetry* telemetry);

    // The sweep's pace and colour for the intake pace, the buffered seconds (each none while not
    // known) and whether the station buffers.
    struct SweepLook {
        std::optional<double> pace;
        QColor colour;
        bool operator==(const SweepLook&) const = default;
    };
    static SweepLook sweepLook(std::optional<double> intakePace, std::optional<double> bufferSeconds, bool buffering);

    // True when the path cannot show a picture: none or empty, or a local path with no file.
    static bool needsCatalogRoad(const std::optional<QString>& path);
    // The square's side for the space given (each bound absent when unbounded) on a screen.
    static int sideFor(QSize screen, std::optional<int> maxWidth, std::optional<int> maxHeight);
    // -1 for a fling to the left, +1 to the right, 0 for anything slower.
    static int flingDirection(double velocityX);

    int side() const;
    // The square within the widget.
    QRect square() const;
    // The picture shown (null: the placeholder or the radar).
    const QImage& picture() const { return picture_; }
    bool crossFading() const;
    // How many cross-fades a new identity has started.
    int crossFadesStarted() const { return crossFadesStarted_; }
    // Whether the vessel shows the radar's sweep (a station on a display that is not quiet).
    bool sweeping() const;
    EtherRadarScope* vessel() const { return vessel_; }
    radio::StationFaceInRadarCenter* face() const { return face_; }
    radio::RadioRadarTelemetry* telemetry() const { return telemetry_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class Drag { none, undecided, horizontal, vertical };
    struct Cached {
        QString path;
        int pixels = 0;
        QImage image;
    };

    void load();
    void loaded(const QString& path, int pixels, QImage image);
    void paintPlaceholder(QPainter& p, const QRectF& box) const;
    void updateVessel();
    void followRadio(bool shown);
    void placeVessel();
    int decodePixels() const;

    ProviderContainer* container_;
    Inputs inputs_;
    QString identity_;  // the path the picture is (to be) of
    QImage picture_;
    QImage previous_;
    double fade_ = 1;
    int crossFadesStarted_ = 0;
    QVariantAnimation* crossFade_;
    std::list<Cached> cache_;  // most recent first
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
    std::uint64_t loadGeneration_ = 0;
    int requestedPixels_ = 0;

    Drag drag_ = Drag::none;
    QPointF pressAt_;
    QPointF lastAt_;
    QElapsedTimer sinceLast_;
    double velocityX_ = 0;
    QTimer* longPress_;
    bool longPressed_ = false;
    bool keyDragging_ = false;

    EtherRadarScope* vessel_;
    radio::StationFaceInRadarCenter* face_;
    radio::RadioRadarTelemetry* telemetry_ = nullptr;
    std::optional<double> intakePace_;
    std::optional<double> bufferSeconds_;
    Subscription pace_;
    Subscription seconds_;
};

}  // namespace torvelina::player
