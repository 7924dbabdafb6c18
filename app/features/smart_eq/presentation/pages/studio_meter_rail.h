#pragma once
// The studio's meter rail, first of the right rails: a small equalizer sign, the sound lab's
// stereo meter filling the height (each channel's RMS as its column, its peak as a line) and
// "L·R" under it. The bars come from the studio's ticker; a tick repaints only the meter.

#include "app/features/smart_eq/presentation/pages/studio_meter_bars.h"

#include <QWidget>

namespace torvelina {
class SoundLabStereoVuMeter;
}

namespace torvelina::smart_eq {

class StudioMeterRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 26;

    explicit StudioMeterRail(QWidget* parent = nullptr);

    void setBars(const MeterBars& bars);
    const MeterBars& bars() const { return bars_; }
    SoundLabStereoVuMeter* meter() const { return meter_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MeterBars bars_;
    SoundLabStereoVuMeter* meter_;
};

}  // namespace torvelina::smart_eq
