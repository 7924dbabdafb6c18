#pragma once
// The spectrum strip: a smoothed 32-band spectrum of the playing file as three soft waves and a
// glowing line in a rounded dark strip. The bands come from the file spectrum service at the
// playback position every 333 ms (one request at a time; none while paused, for a station, on an
// error or while hidden; after failures a pause of 1, 2, 4, 8 s); a new track's request goes out
// at once and a late answer for an earlier one is dropped. A 16 ms frame eases the drawn values
// towards the latest ones and runs only while they still move and the strip is shown.

#include "app/core/services/spectrum_service.h"
#include "app/core/widgets/column_layer.h"
#include "app/features/player/domain/spectrum_motion.h"

#include "platform/state/clock.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace torvelina::player {

class SpectralVisualizer : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        int height = 40;
        std::optional<QString> trackPath;  // a local path or a "file:" address
        std::chrono::milliseconds position{0};
        bool playing = false;
        bool radio = false;
        bool error = false;
        bool operator==(const Inputs&) const = default;
    };

    static constexpr std::chrono::milliseconds kPollInterval{333};
    static constexpr std::chrono::milliseconds kFrameInterval{16};
    static constexpr int kSideMargin = 16;

    // Who makes the polls and frames: the strip's own timers, or the caller (tests drive both).
    enum class Ticking { own, byCaller };

    SpectralVisualizer(std::shared_ptr<const SpectrumService> spectra, Clock& clock, QWidget* parent = nullptr,
                       Ticking ticking = Ticking::own);
    ~SpectralVisualizer() override;

    void setInputs(const Inputs& inputs);
    void setSkinId(const QString& skinId);

    // One poll, as the 333 ms timer makes it.
    void poll();
    // One frame at the ticker's elapsed time, as the 16 ms timer makes it.
    void frame(std::chrono::milliseconds elapsed);

    const SpectrumBands& targets() const { return targets_; }
    const SpectrumBands& shown() const { return shown_; }
    bool busy() const { return busy_; }
    int failures() const { return failures_; }
    int requestsMade() const { return requests_; }
    // Frames that moved the curve and asked for a repaint.
    int repaintsAsked() const { return repaints_; }
    // Frames run: the shown values still move towards the targets.
    bool animating() const { return moving_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<> fetch(QPointer<SpectralVisualizer> self, std::shared_ptr<const SpectrumService> spectra,
                               QString path, std::chrono::milliseconds position, std::int64_t generation);
    void answer(std::int64_t generation, const Result<QList<double>>& reply);
    void startFrames();
    void zeroTargets();

    std::shared_ptr<const SpectrumService> spectra_;
    Clock& clock_;
    Ticking ticking_;
    bool moving_ = false;
    Inputs inputs_;
    QString skinId_;
    ColumnLayer layer_;  // the strip, written afresh on every frame
    // What a frame's paint takes from the strip's size, ratio and skin alone: made again only
    // when they change, not on every frame of the sound.
    struct StripLook {
        QSize pixels;
        double ratio = 0;
        QString skinId;
        std::vector<std::vector<quint32>> waveFills;   // by column, one list per wave
        std::vector<std::vector<quint32>> waveShades;  // by row, one list per wave
        std::vector<quint32> halo, line;               // by column
        std::optional<GlowProfile> haloProfile;
    };
    const StripLook& lookFor(QSize pixels, double ratio);
    StripLook look_;
    SpectrumBands targets_{};
    SpectrumBands shown_{};
    std::chrono::milliseconds lastTick_{0};
    std::int64_t generation_ = 0;
    bool busy_ = false;
    int failures_ = 0;
    std::optional<std::chrono::steady_clock::time_point> backoffUntil_;
    int requests_ = 0;
    int repaints_ = 0;
    QTimer polls_;
    QTimer frames_;
    std::chrono::steady_clock::time_point framesStart_;
};

}  // namespace torvelina::player
