#pragma once
// The sound-lab rotary knob: a dark dome with a gold value arc and a pointer from the lower left
// (0) over the top (0.5) to the lower right (1), its value text in the middle. Dragging
// vertically sets the value absolutely from where the drag started (180 pixels of travel cover
// the range, up raises it); the arrow keys step it by 5 %; a double click, or Enter, opens a
// dialog to type a value when the owner takes typed values. The owner keeps the value: it
// passes the new value and text back after each change.

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;

namespace torvelina {

class SoundLabKnob : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label;  // the dialog's title and the accessible name; not drawn
        double value = 0.0;
        QString valueText;
        std::function<void(double)> onChanged;
        std::function<void(double)> onChangeEnd;
        double size = 46.0;
        std::function<void(QString)> onValueSubmitted;  // none: no dialog
        bool bipolar = false;
    };

    static constexpr double kTravelPixels = 180.0;
    static constexpr double kKeyStep = 0.05;

    explicit SoundLabKnob(Params params, QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return params_; }
    double value() const;  // clamped to 0..1

    // The drag as the pointer drives it, by global y.
    void beginDrag(double globalY);
    void dragTo(double globalY);
    void endDrag();
    void cancelDrag();
    bool dragging() const { return dragStartValue_.has_value(); }

    // The value dialog, prefilled with the value text; none without onValueSubmitted.
    QDialog* showValueDialog();

    QSize sizeHint() const override;
    // Renders of the knob's picture (it is kept while value and size stay).
    int renders() const { return renders_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void renderKnob(double dpr);
    void step(double by);

    Params params_;
    std::optional<double> dragStartValue_;
    std::optional<double> dragStartY_;
    std::optional<double> dragValue_;
    std::optional<double> pressY_;  // a press that has not moved yet
    QImage picture_;
    double pictureValue_ = -1.0;
    bool pictureBipolar_ = false;
    int renders_ = 0;
};

// Paints the knob face (body, rim, track, value arc with its glow, tick, pointer) into `area`.
void paintSoundLabKnob(QPainter& painter, const QRectF& area, double value, bool bipolar);

}  // namespace torvelina
