#pragma once
// Paints the studio's parametric graph: grid and scales, the document's total response with its
// glow, the live spectrum with held-peak ticks, the bass and crystal curves, the selected node's
// own response and the node markers. What keeps its shape between edits (the grid, the curves,
// their fills and glows) is drawn once into pictures that each frame lays down at its own alpha.
// Inputs are equal when every field is: the visual model by
// identity (the state makes a new one on every change), the spectrum and its peaks by the page's
// version counter, numbers by value with a NaN always counting as a change.

#include "app/core/widgets/column_layer.h"
#include "app/features/smart_eq/domain/parametric_eq_visual_model.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;

namespace torvelina::smart_eq {

struct ParametricEqGraphInputs {
    std::shared_ptr<const ParametricEqVisualModel> model;
    std::optional<QString> selectedNodeId;
    std::optional<QList<double>> spectrum;  // none without live input
    QList<double> peakHold;
    std::uint64_t spectrumVersion = 0;  // moves on whenever the spectrum or its peaks change
    bool isBassEnabled = false;
    double bassAmount = 0.0;
    bool isCrystalEnabled = false;
    double crystalAmount = 0.0;
    double crystalFlash = 0.0;
    double signalLevel = 0.0;
    double signalFlash = 0.0;
    bool visualsOn = true;
    QString title;

    bool operator==(const ParametricEqGraphInputs& other) const;
};

// Node colours by filter type: peak cyan, low shelf blue, high shelf violet.
QColor nodeTypeColour(eq::EqFilterType type);

// What one graph keeps from frame to frame: its grid with the scales, drawn once per size, and
// the picture the spectrum is written into. Each graph owns its own, so two graphs of different
// sizes never redraw each other's grid.
struct ParametricEqGraphPictures {
    QImage grid;
    QSizeF gridSize;
    ColumnLayer spectrum;
    int gridsDrawn = 0;
};

void paint(QPainter& painter, QSizeF size, const ParametricEqGraphInputs& inputs, ParametricEqGraphPictures& pictures);

// How many pictures of curves, fills and glows the graph has made so far: they are made when a
// curve's shape changes, not with every frame of the sound (for tests and benchmarks).
int graphGlowPicturesMade();

}  // namespace torvelina::smart_eq
