#pragma once
// The buffering thermometer: a slim rounded tube between two colours. Given the start-up
// progress it fills with it (never falling within a run), with a "Buffering…" caption over a
// turning icon when asked, breathes while it waits, flashes green when playback starts and then
// fades out. Without a progress it shows a glow running from one end to the other. A quiet
// display stills it and draws it in grey. It moves only while shown.

#include "app/features/radio/presentation/widgets/radio_startup_run.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace torvelina::radio {

class RadioBufferingIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCaptionHeight = 18;
    static constexpr int kCaptionGap = 5;

    // A caption of `captionPixelSize` (0: none) lies above the bar.
    RadioBufferingIndicator(int width, int height, QColor from, QColor to, QWidget* parent = nullptr,
                            int captionPixelSize = 0);

    void setProgress(std::optional<double> progress);
    // The grey of a quiet display; animations stop where they are.
    void setQuiet(bool quiet, const QColor& grey);
    const RadioStartupRun& run() const { return run_; }
    double opacity() const;
    bool animating() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void restartAnimations();

    QColor from_;
    QColor to_;
    int barWidth_;
    int barHeight_;
    int captionPixelSize_;
    bool progressMode_ = false;
    bool quiet_ = false;
    QColor grey_;
    RadioStartupRun run_;
    QTimer timer_;
    QElapsedTimer clock_;   // pulse, spin and the running glow
    QElapsedTimer finish_;  // the flash and the fade, once finished
    bool finishing_ = false;
};

}  // namespace torvelina::radio
