#pragma once
// A bar whose length (full at 10 s) and colour show how much of a live stream is buffered,
// with the reserve in seconds above it when asked. The fill glides to a new length over 450 ms
// and breathes while successive values rise, glowing as it breathes; in driving mode it is grey
// and does not start to breathe. The glow is blurred once, not per frame of the breath.

#include "app/features/radio/presentation/widgets/pill_glow.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace torvelina::radio {

class LiveBufferGauge : public QWidget {
    Q_OBJECT
public:
    LiveBufferGauge(int thickness, bool showLabel, QWidget* parent = nullptr);

    static constexpr std::chrono::milliseconds kFillGlide{450};
    static constexpr std::chrono::milliseconds kBreathPeriod{1100};
    static constexpr double kGlowBlur = 8;
    static constexpr double kGlowOpacity = 0.45;

    void setBuffered(std::chrono::microseconds buffered);
    void setDrivingMode(bool on);
    bool breathing() const { return breathing_; }
    // The fill drawn now, 0 to 1.
    double shownFraction() const;
    QColor gaugeColour() const;
    std::chrono::microseconds buffered() const { return buffered_; }
    // "reserve 4.2 s", or "reserve —" with nothing buffered.
    QString labelText() const;
    // The bar's band in the widget, below the label.
    QRectF barRect() const;
    const PillGlow& glow() const { return glow_; }

    // The one colour scale of buffer health: red at nothing, amber at 1.5 s, cyan at 3 s,
    // green from 10 s on.
    static QColor colorForSeconds(double seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double seconds() const;
    void keepTimer();
    // Room kept below the bar (and above it without a label) for the glow.
    int glowRoom() const;

    int thickness_;
    bool showLabel_;
    std::chrono::microseconds buffered_{0};
    bool driving_ = false;
    bool growing_ = false;
    bool breathing_ = false;
    double fromFraction_ = 0;
    QElapsedTimer glide_;
    QElapsedTimer breath_;
    QTimer frames_;
    PillGlow glow_{kGlowBlur};
};

}  // namespace torvelina::radio
