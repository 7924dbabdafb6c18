#pragma once
// The large square picture of the player page: the current artwork (decoded off the UI thread at
// the size shown, an http(s) picture fetched), our brand mark when there is none, or for a station
// a radar scene. It carries the page's gestures: a horizontal fling changes the track, a vertical
// drag sets the volume, a long press opens the cover sheet; the arrow keys, Enter and the menu
// key do the same from the keyboard.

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
        bool quiet = false;  // the radar's sweep stands still
        std::function<void()> swipeLeft{};
        std::function<void()> swipeRight{};
        std::function<void()> dragStart{};
        std::function<void(double dy)> dragUpdate{};
        std::function<void()> dragEnd{};
        std::function<void()> longPress{};  // none: a long press does nothing
    };

    explicit AlbumArtWidget(QWidget* parent = nullptr);
    ~AlbumArtWidget() override;

    void setInputs(Inputs inputs);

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
    bool sweeping() const;

protected:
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
    void paintRadar(QPainter& p, const QRectF& box) const;
    void updateSweep();
    int decodePixels() const;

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
    QTimer* sweep_;
    double sweepAngle_ = 0;
};

}  // namespace torvelina::player
