#pragma once
// The sound lab's animated meters. Each takes its levels from the view that places it and
// animates by itself: a peak that falls at 0.35 of full scale a second and a flash on fast
// rises. A meter's ticker runs only while something moves; a new positive level restarts it.
// - SoundLabVuMeterPair: "L" and "R" meters around a fixed dB legend (the equalizer page, the
//   now-playing monitor).
// - SoundLabStereoVuMeter: two bare meters whose peaks the caller computes.

#include "app/features/eq/presentation/widgets/signal_light_envelope.h"
#include "app/features/eq/presentation/widgets/vu_meter_painter.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace torvelina {

class FrameTicker;

// One labelled meter with its own peak hold and flash.
class SingleVuMeter : public QWidget {
    Q_OBJECT
public:
    SingleVuMeter(QString label, QWidget* parent = nullptr);

    void setLevel(double level);
    double level() const { return level_; }
    const VuMeterLook& look() const { return painted_; }
    bool animating() const;
    // One frame of the ticker (tests drive it directly).
    void onTick(std::chrono::microseconds elapsed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    double level_ = 0.0;
    double peak_ = 0.0;
    SignalLightEnvelope envelope_;
    VuMeterLook painted_;
    std::chrono::microseconds lastTick_{0};
    FrameTicker* ticker_;
};

class SoundLabVuMeterPair : public QWidget {
    Q_OBJECT
public:
    explicit SoundLabVuMeterPair(QWidget* parent = nullptr);

    // The left and right meters show their own level when given, else `level` (each clamped).
    void setLevels(double level, std::optional<double> leftLevel = std::nullopt,
                   std::optional<double> rightLevel = std::nullopt);
    SingleVuMeter* left() const { return left_; }
    SingleVuMeter* right() const { return right_; }

private:
    SingleVuMeter* left_;
    SingleVuMeter* right_;
};

class SoundLabStereoVuMeter : public QWidget {
    Q_OBJECT
public:
    explicit SoundLabStereoVuMeter(QWidget* parent = nullptr);

    void setLevels(double leftLevel, double rightLevel, double leftPeak, double rightPeak);
    bool animating() const;
    void onTick(std::chrono::microseconds elapsed);
    const SignalLightEnvelope& leftEnvelope() const { return leftEnvelope_; }
    const SignalLightEnvelope& rightEnvelope() const { return rightEnvelope_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double leftLevel_ = 0.0, rightLevel_ = 0.0, leftPeak_ = 0.0, rightPeak_ = 0.0;
    SignalLightEnvelope leftEnvelope_, rightEnvelope_;
    std::chrono::microseconds lastTick_{0};
    FrameTicker* ticker_;
};

// The legend between the pair's meters: 0 dB at the top to -36 dB at the bottom.
class SoundLabDbScale : public QWidget {
    Q_OBJECT
public:
    explicit SoundLabDbScale(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvelina
