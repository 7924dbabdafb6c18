#pragma once
// The studio's transport row: previous, play/pause and next (stations of the cycle while a
// station with neighbours plays), the seek bar with its times (a seek on every step of a drag;
// disabled while the length is unknown), the codec label in its colour (DSD green, lossless cyan
// to violet, other grey) and the volume. The USB DAC's level goes out at most every 50 ms and once
// more 80 ms after the last change; this system has no USB DAC output, so the row sets the
// player's volume.

#include "app/features/smart_eq/presentation/providers/live_push_throttle.h"

#include "platform/state/clock.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace torvelina {
class IconButton;
class TorvelinaSlider;
}

namespace torvelina::smart_eq {

// Sends the USB DAC's volume level: at once when the last immediate send lies 50 ms back, and
// always once more 80 ms after the last change.
class DacVolumeSender {
public:
    static constexpr std::chrono::milliseconds kSpacing{50};
    static constexpr std::chrono::milliseconds kTrailing{80};

    DacVolumeSender(std::function<void(double)> send, Clock& clock = Clock::system());
    void change(double level);
    void cancel() { throttle_.cancelTrailing(); }

private:
    std::function<void(double)> send_;
    LivePushThrottle throttle_;
    double level_ = 0.0;
};

enum class CodecTint { none, dsd, lossless, plain };
// DSD is tested first.
CodecTint codecTintOf(const QString& label);

// The codec in small bold capitals painted with its gradient; no size without a label.
class CodecLabel : public QWidget {
    Q_OBJECT
public:
    explicit CodecLabel(QWidget* parent = nullptr);
    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    CodecTint tint() const { return codecTintOf(label_); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
};

class StudioTransport : public QWidget {
    Q_OBJECT
public:
    explicit StudioTransport(ProviderContainer& container, QWidget* parent = nullptr);

    IconButton* previousButton() const { return previous_; }
    IconButton* playPauseButton() const { return playPause_; }
    IconButton* nextButton() const { return next_; }
    TorvelinaSlider* seekSlider() const { return seek_; }
    QLabel* positionText() const { return position_; }
    CodecLabel* codecLabel() const { return codec_; }
    TorvelinaSlider* volumeSlider() const { return volume_; }

private:
    void refresh();
    void refreshCodec();
    bool radio() const;

    ProviderContainer& container_;
    IconButton* previous_;
    IconButton* playPause_;
    IconButton* next_;
    QLabel* position_;
    TorvelinaSlider* seek_;
    QLabel* duration_;
    CodecLabel* codec_;
    IconButton* speaker_;
    TorvelinaSlider* volume_;
    QLabel* volumeText_;
    std::vector<Subscription> watches_;
};

}  // namespace torvelina::smart_eq
