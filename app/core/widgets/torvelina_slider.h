#pragma once
// The application's own horizontal slider: painted track and thumb, optional divisions,
// keyboard and accessibility actions, and a double click that resets to a given value.
// The slider never moves by itself: the owner passes the new value back with setParams.

#include "app/core/widgets/slider_theme_data.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QPainter;

namespace torvelina {

class TorvelinaSlider : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Params {
        double value = 0;
        std::function<void(double)> onChanged;  // empty: the slider is disabled
        std::function<void(double)> onChangeEnd;
        double min = 0;
        double max = 1;
        std::optional<int> divisions;  // none or below 1: continuous
        std::optional<QColor> activeColor;
        std::optional<QColor> inactiveColor;
        double keyboardStep = 0.05;  // fraction of the range per key press or action
        std::optional<QString> semanticLabel;
        bool spotlightTrack = false;
        std::optional<double> resetValue;  // none: no double-click reset
    };

    // What the painting depends on; a new set of parameters repaints only when this changes.
    struct PaintInput {
        double fraction = 0;
        double thumbRadius = 8;
        double overlayRadius = 16;
        double trackHeight = 4;
        QColor activeColor;
        QColor inactiveColor;
        QColor thumbColor;
        QColor overlayColor;
        bool gemThumb = false;
        bool spotlightTrack = false;
        bool operator==(const PaintInput&) const = default;
    };

    static constexpr std::chrono::milliseconds kDoubleTapWindow{400};

    explicit TorvelinaSlider(QWidget* parent = nullptr);
    explicit TorvelinaSlider(Params params, QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return params_; }
    void setSliderTheme(SliderThemeData theme);
    const SliderThemeData& sliderTheme() const { return theme_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // A track drawn by its screen in place of the slider's own: given the area between the
    // thumb's end positions (the widget's full height) and the thumb centre's x.
    using TrackPainter = std::function<void(QPainter&, const QRectF& trackArea, double thumbX)>;
    void setTrackPainter(TrackPainter painter);
    bool hasTrackPainter() const { return static_cast<bool>(trackPainter_); }

    bool isInteractive() const { return static_cast<bool>(params_.onChanged); }
    bool isHovered() const { return hovered_; }
    bool isDragging() const { return dragging_; }
    PaintInput paintInput() const;
    // Repaints requested since construction (painting follows `PaintInput` changes).
    int repaintRequests() const { return repaintRequests_; }

    // Accessibility: value text and the actions' would-be results ("40%").
    QString valueText() const;
    QString valueTextAfterStep(double step) const;
    // Moves by `step` of the range as an arrow key does; false when disabled.
    bool stepBy(double step);
    // Ends a drag without a change-end (a lost pointer, Escape).
    void cancelDrag();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    double fraction() const;
    double valueAt(double x) const;
    void emitChange(double value, bool end);
    void tapAt(double x, std::chrono::steady_clock::time_point at);
    void applyInteractivity();
    void refreshPainting();

    Params params_;
    SliderThemeData theme_;
    Clock clock_;
    TrackPainter trackPainter_;
    PaintInput painted_;
    int repaintRequests_ = 0;
    bool hovered_ = false;
    bool dragging_ = false;
    bool focused_ = false;
    bool pressPending_ = false;
    double pressX_ = 0;
    std::chrono::steady_clock::time_point pressTime_{};
    std::chrono::steady_clock::time_point lastTapTime_{};
};

}  // namespace torvelina
