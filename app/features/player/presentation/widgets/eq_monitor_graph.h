#pragma once
// The drawn layers of the player page's equalizer card, bottom to top: grid and labels with the
// equalizer curve, the engine's post-DSP spectrum, the dynamic EQ's cut curve with a sun per
// band, and the compressor's gain line. One transparent widget over the card's visual fields; it
// repaints only when its inputs change.

#include "app/core/widgets/column_layer.h"
#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/eq/domain/eq_document.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

class QPainter;

namespace torvelina::player {

struct EqMonitorGraphInputs {
    QList<eq::EqPoint> points;  // the current document's response
    bool enabled = false;       // the document is switched on
    std::optional<QList<double>> spectrum;  // drawn only while live
    bool dynamicActive = false;
    QList<native_audio::DynamicEqBandState> dynamicBands;
    bool compressorActive = false;
    double compressorDetectorLevelDb = -120.0;
    double compressorRequestedGainDb = 0.0;
    double compressorAppliedGainDb = 0.0;
    double compressorAmount = 0.5;
    bool operator==(const EqMonitorGraphInputs&) const = default;
};

// The layers in two parts, onto a canvas of `size` (nothing when it is too small): what stays
// while music plays (grid, labels, the equalizer's curve and an idle compressor's line), and what
// moves with the engine's state, drawn over it (the spectrum written into `spectrumLayer`, kept
// from paint to paint).
void paintEqMonitorBackdrop(QPainter& painter, QSizeF size, const EqMonitorGraphInputs& inputs);
void paintEqMonitorLive(QPainter& painter, QSizeF size, const EqMonitorGraphInputs& inputs, ColumnLayer& spectrumLayer);

class EqMonitorGraph : public QWidget {
    Q_OBJECT
public:
    explicit EqMonitorGraph(QWidget* parent = nullptr);

    // True when the inputs changed and a repaint was asked for.
    bool setInputs(EqMonitorGraphInputs inputs);
    const EqMonitorGraphInputs& inputs() const { return inputs_; }
    int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct BackdropKey {
        QSize size;
        double dpr = 0;
        QList<eq::EqPoint> points;
        bool enabled = false;
        bool compressorActive = false;
        bool operator==(const BackdropKey&) const = default;
    };

    EqMonitorGraphInputs inputs_;
    int paints_ = 0;
    QImage backdrop_;
    BackdropKey backdropKey_;
    ColumnLayer spectrumLayer_;
};

}  // namespace torvelina::player
