#pragma once
// The floating band panel under the selected correction node: bypass, a frequency handle dragged
// sideways with the shape menu under it, previous/next through the nodes in frequency order, the
// frequency, correction and Q (or slope) knobs that also take typed values, delete and close.
// Bevelled, with a gold edge. It keeps nothing of the node: the editor presents it anew after
// every change.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/presentation/widgets/sound_lab_knob.h"

#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;

namespace torvelina {

class IconButton;

class FluidEqBandPanel : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> toggleBypass;
        std::function<void(eq::EqFilterType)> changeType;
        std::function<void(int delta)> selectAdjacent;
        std::function<void(std::optional<double> hz, std::optional<double> gainDb, std::optional<double> quality,
                           std::optional<double> slope)>
            preview;
        std::function<void()> commit;
        std::function<void(double globalX)> frequencyDragStart;
        std::function<void(double globalX)> frequencyDragUpdate;
        std::function<void()> frequencyDragEnd;
        std::function<void()> frequencyDragCancel;
        std::function<void()> deleteNode;
        std::function<void()> close;
    };

    FluidEqBandPanel(Actions actions, QWidget* parent = nullptr);

    void present(const eq::EqParametricNode& node, const QList<eq::EqParametricNode>& corrections,
                 bool canPlayShelves);

    // The bevelled outline of a w × h box: corners cut by min(16, min(w, h) / 2).
    static QPainterPath shapePath(QSizeF size);
    // Whether a shape can be chosen: bells always, shelves only where our engine plays.
    static bool playable(eq::EqFilterType type, bool canPlayShelves);

    SoundLabKnob* frequencyKnob() const { return frequency_; }
    SoundLabKnob* correctionKnob() const { return correction_; }
    SoundLabKnob* widthKnob() const { return width_; }
    QMenu* shapeMenu() const { return shapeMenu_; }
    QToolButton* shapeButton() const { return shape_; }
    QLabel* counter() const { return counter_; }
    IconButton* previousButton() const { return previous_; }
    IconButton* nextButton() const { return next_; }
    QWidget* frequencyHandle() const { return handle_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildShapeMenu();

    Actions actions_;
    eq::EqParametricNode node_;
    bool canPlayShelves_ = false;
    IconButton* bypass_;
    QWidget* handle_;
    IconButton* handleIcon_;
    QToolButton* shape_;
    QMenu* shapeMenu_;
    QWidget* navigator_;
    IconButton* previous_;
    QLabel* counter_;
    IconButton* next_;
    SoundLabKnob* frequency_;
    SoundLabKnob* correction_;
    SoundLabKnob* width_;
    IconButton* delete_;
    IconButton* close_;
    bool handleDragging_ = false;
};

}  // namespace torvelina
