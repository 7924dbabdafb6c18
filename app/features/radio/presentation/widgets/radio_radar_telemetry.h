#pragma once
// The radar's read-outs of a playing station, laid over the whole radar: the stream's weight at
// the top left, the receive speed at the top right, the reserve and the format plate along the
// bottom over a buffer gauge. Until the station's live numbers arrive it shows a searching view
// standing at the bottom instead: "FINDING STATION", the station's title and the buffering
// thermometer. The texts and their dark glow are drawn once per change into a picture, so a frame
// of the sweep turning below only lays that picture down again. Takes no pointer input.

#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"
#include "app/features/radio/presentation/radio_radar_telemetry_rules.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace torvelina::radio {

class LiveBufferGauge;
class RadioBufferingIndicator;

class RadioRadarTelemetry : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchWidth = 220;
    static constexpr int kSearchHeight = 7;

    explicit RadioRadarTelemetry(ProviderContainer* container, QWidget* parent = nullptr);
    ~RadioRadarTelemetry() override;

    // A quiet display stills the gauge and the thermometer.
    void setQuiet(bool quiet);

    // What it shows now: the searching view while there are no live numbers.
    bool searching() const { return !numbers_.has_value(); }
    const std::optional<RadioLiveNumbers>& numbers() const { return numbers_; }
    const QString& formatLine() const { return formatLine_; }
    const QString& title() const { return title_; }
    RadarTelemetryTexts texts() const;
    RadarTelemetryLayout layout() const;
    LiveBufferGauge* gauge() const { return gauge_; }
    RadioBufferingIndicator* searchIndicator() const { return indicator_; }
    // How many times the texts' picture was drawn.
    int layersDrawn() const { return layersDrawn_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void unfollow();
    void rebuild();
    void arrange();
    void paintReadouts(QPainter& p, const RadarTelemetryLayout& at) const;
    void paintSearching(QPainter& p) const;
    void paintPlate(QPainter& p, const RadarTelemetryLayout& at) const;
    QRectF searchIndicatorBox() const;
    const QImage& layer();

    ProviderContainer* container_;
    std::optional<RadioLiveNumbers> numbers_;
    QString formatLine_;
    QString codecLabel_;
    QString title_;
    bool quiet_ = false;
    LiveBufferGauge* gauge_ = nullptr;
    int gaugeThickness_ = 0;
    RadioBufferingIndicator* indicator_;
    QImage layer_;
    bool layerStale_ = true;
    int layersDrawn_ = 0;
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvelina::radio
