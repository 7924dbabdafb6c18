#pragma once
// Gaussian-looking glows for painters: a picture blurred by three box passes (the variance of a
// Gaussian of the given sigma), and drawing that renders something offscreen (at a fraction of
// the painter's resolution for a wide blur), blurs it and lays it back, limited to the area it
// can reach.

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QPainterPath;

namespace torvelina {

// An ARGB32 premultiplied picture blurred in place; a sigma under 0.5 device pixels leaves it.
void blurImage(QImage& image, double sigmaPx);

// What `draw` paints inside `bounds` (logical coordinates of the painter), blurred by `sigma`
// logical pixels, as a picture placed at its returned offset (logical).
struct GlowPicture {
    QImage image;
    QRectF area;  // where it lies (logical), whatever its resolution
    bool isNull() const { return image.isNull(); }
};
GlowPicture renderGlow(QPainter& painter, const QRectF& bounds, double sigma,
                       const std::function<void(QPainter&)>& draw);

// Renders and draws at once.
void drawBlurred(QPainter& painter, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw);

// A pen with round joins and caps.
QPen roundPen(const QBrush& brush, double width);
// `path` stroked with a round pen of `colour` and `width`, blurred by `sigma`: a curve's glow.
void glowStroke(QPainter& painter, const QPainterPath& path, const QColor& colour, double width, double sigma);

// One blurred layer of a glow: `path` stroked `width` wide (0: filled) with `brush`, blurred by
// `sigma` (logical pixels).
struct GlowLayer {
    QBrush brush;
    double width = 0.0;
    double sigma = 0.0;
};

// Glows kept between paints. A curve's shape moves only with an edit while its glow's strength
// follows the sound on every frame, so its layers are blurred once per shape and strength step
// into one picture at the device's resolution; a paint only lays that picture down with the
// frame's opacity. A strength between two steps blends the two neighbouring pictures.
class GlowLayerCache {
public:
    // The layers for a strength of 0..1, at the alpha an opacity of 1 shows.
    using Layers = std::function<std::vector<GlowLayer>(double strength)>;
    static constexpr int kSteps = 3;  // strengths 0, 0.5 and 1

    // How a strength between two steps mixes their pictures: a glow blends them; a sharp stroke
    // lays the wider over the narrower (blending two opaque lines would thin their core).
    enum class Between { blend, overlay };

    explicit GlowLayerCache(int capacity = 16) : capacity_(capacity) {}
    // `shape` tells apart everything the layers depend on besides the strength (the path, the
    // colours and sizes the caller chose): see pathKey and mixKey. Layers with no blur are drawn
    // sharp, so a fill or a stroke whose alpha follows the sound is kept the same way.
    void draw(QPainter& painter, const QPainterPath& path, std::uint64_t shape, double strength, double opacity,
              const Layers& layers, Between between = Between::blend);
    // How many pictures were blurred so far (for tests and benchmarks).
    int picturesMade() const { return made_; }

private:
    struct Entry {
        std::uint64_t key = 0;
        GlowPicture picture;
        std::uint64_t used = 0;
    };
    const GlowPicture& picture(QPainter& painter, const QPainterPath& path, std::uint64_t key, double strength,
                               const Layers& layers);

    std::vector<Entry> entries_;
    int capacity_;
    std::uint64_t uses_ = 0;
    int made_ = 0;
};

// Keys for GlowLayerCache: a path's points and element kinds, and a number mixed into a key.
std::uint64_t pathKey(const QPainterPath& path);
std::uint64_t mixKey(std::uint64_t key, double value);

}  // namespace torvelina
