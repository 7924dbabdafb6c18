#pragma once
// The transport bar's timeline: the current file's waveform with the played part lit, clicked
// or dragged to seek. A seek stays on screen until the player's position catches up with it (or
// for 2 s). A live stream shows an animated signal line instead, and seeking is off while there
// is no length. It reads no providers: the transport bar hands it a new configuration whenever
// the player state changes. Assistive technology sees a slider ("Playback position", its value
// in percent) whose increase and decrease actions seek by 5 %.

#include "app/features/desktop/data/waveform_service.h"
#include "app/features/desktop/domain/waveform_seek_model.h"
#include "app/features/desktop/presentation/waveform_painter.h"

#include <QVariantAnimation>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina {

class WaveformSeekBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 38;
    static constexpr int kPlayingPeriodMs = 1050;
    static constexpr int kConnectingPeriodMs = 1450;

    struct Config {
        std::optional<QString> sourcePath;  // none while nothing plays or live
        std::chrono::microseconds position{0};
        std::chrono::microseconds duration{0};
        std::function<void(std::chrono::microseconds)> onSeek;
        bool live = false;
        LiveSignalState liveState = LiveSignalState::idle;
    };
    using Clock = std::function<WaveformSeekModel::TimePoint()>;

    // Without a service (a screen built without the program) the bar draws no waveform.
    explicit WaveformSeekBar(DesktopWaveformService* service, QWidget* parent = nullptr);

    void setConfig(Config config);
    const Config& config() const { return config_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    bool seekingEnabled() const { return model_.seekingEnabled(); }
    // The fraction drawn now (the pending seek or the drag included).
    double shownFraction();
    // "Playback position" or "Live", and the value as round(fraction × 100) followed by "%".
    QString accessibleLabel() const;
    QString valueText();
    QString valueTextAfterStep(double step);
    // Seeks by `step` of the length, as the slider's actions do; false while seeking is off.
    bool stepBy(double step);

    WaveformPaintInput paintInput();
    bool liveAnimationRunning() const { return animation_.state() == QAbstractAnimation::Running; }
    int liveAnimationPeriodMs() const { return animation_.duration(); }
    const std::shared_ptr<WaveformLoad>& waveformLoad() const { return load_; }

    QSize sizeHint() const override { return {400, kHeight}; }
    QSize minimumSizeHint() const override { return {40, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reload();
    void syncLiveAnimation(bool restart);
    void seekTo(std::optional<WaveformSeekModel::Milliseconds> target);
    void cancelDrag();
    // Repaints what differs from the frame on screen: nothing when it is the same, only the strip
    // the playhead crossed when nothing else moved, else the whole bar.
    void updateChanged();
    WaveformSeekModel::TimePoint now() const { return clock_ ? clock_() : std::chrono::steady_clock::now(); }

    DesktopWaveformService* service_;
    Config config_;
    bool configured_ = false;
    qreal paintedPixelRatio_ = 1.0;      // the device pixel ratio of the last paint
    std::optional<bool> shownSeekable_;  // what the cursor and focus policy were last set for
    WaveformSeekModel model_;
    WaveformPainter painter_;
    std::optional<WaveformPaintInput> onScreen_;
    QVariantAnimation animation_;
    std::shared_ptr<WaveformLoad> load_;
    int loadToken_ = 0;
    std::optional<double> pressX_;
    Clock clock_;
};

// Registers the bar's slider interface with Qt's accessibility once per process.
void installWaveformSeekBarAccessibility();

}  // namespace torvelina
