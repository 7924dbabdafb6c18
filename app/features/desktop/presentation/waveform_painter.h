#pragma once
// Draws the waveform seek bar: the file's envelope (unplayed in slate, the played part lit in
// cyan with a soft glow and a bright playhead), a baseline while there is no waveform, and for a
// live stream an animated signal line whose motion tells its state. The envelope and its glow
// are rendered once per waveform and size into pictures at the device pixel ratio; a frame only
// blits them, clipped at the playhead, so painting costs the same whatever the waveform.

#include "app/features/desktop/domain/live_signal_state.h"
#include "app/features/desktop/domain/waveform_shaping.h"

#include <QImage>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace torvelina {

struct WaveformPaintInput {
    Waveform samples;     // none for a live stream or while nothing is loaded
    double progress = 0;  // the played part; the bar puts it on a device pixel boundary
    bool live = false;
    LiveSignalState liveState = LiveSignalState::idle;
    bool loading = false;
    double animation = 0;  // 0..1, the live animation's value

    // Samples compare as the same waveform object.
    bool operator==(const WaveformPaintInput& other) const {
        return samples == other.samples && progress == other.progress && live == other.live &&
               liveState == other.liveState && loading == other.loading && animation == other.animation;
    }
};

// `fraction` moved to the nearest boundary of the `devicePixels` a bar is wide (unchanged while the
// bar has no width).
double devicePixelProgress(double fraction, double devicePixels);

// The closed envelope shape of `samples` across `width` × `height`: sampled every 0.75 pixel on
// bars wider than 900 pixels (else 0.9), each step taking the peak of the samples under it.
// `upper` and `lower` receive the two edges as open lines.
QPainterPath waveformEnvelope(const std::vector<double>& samples, double width, double height,
                              QPainterPath* upper = nullptr, QPainterPath* lower = nullptr);

class WaveformPainter {
public:
    void paint(QPainter& painter, const QSizeF& size, qreal devicePixelRatio,
               const WaveformPaintInput& input);
    // Pictures rendered since construction (a test tells a cached frame from a new render).
    int layerRenders() const { return layerRenders_; }

private:
    struct Layers {
        Waveform samples;
        QSize pixelSize;
        qreal devicePixelRatio = 0;
        QImage unplayed;
        QImage played;  // glow and lit envelope
    };
    void renderLayers(const Waveform& samples, const QSizeF& size, qreal devicePixelRatio);

    Layers layers_;
    int layerRenders_ = 0;
};

}  // namespace torvelina
