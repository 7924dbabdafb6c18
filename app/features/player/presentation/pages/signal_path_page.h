#pragma once
// The signal path page: the way the sound takes from the file to the ears as five steps (file,
// decoder, sample rate, processing, output) and a verdict, each value coloured by whether that
// step keeps the sound as it is. "Nothing is playing" while the format is being learned. It
// follows the format and the path's facts while it is open; the back control closes it.

#include "app/features/playback/domain/entities/now_playing_format.h"
#include "app/features/player/domain/signal_path_steps.h"

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QFrame>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;

namespace torvelina {
class IconButton;
}  // namespace torvelina

namespace torvelina::player {

// One step: its icon, its title in capitals, its value in its mark's colour, its codec line.
class SignalPathStepBox : public QFrame {
    Q_OBJECT
public:
    SignalPathStepBox(const char* icon, QWidget* parent);
    void setStep(const QString& title, const SignalPathStep& step);
    const SignalPathStep& step() const { return step_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    const char* iconName_;
    QString title_;
    SignalPathStep step_;
    QLabel* icon_;
    QLabel* titleLabel_;
    QLabel* value_;
    QLabel* codec_;
};

class SignalPathPage : public QWidget {
    Q_OBJECT
public:
    explicit SignalPathPage(ProviderContainer* container, QWidget* parent = nullptr);
    ~SignalPathPage() override;

    // None while the format is being learned.
    void present(const std::optional<playback::NowPlayingFormat>& format, const SoundPathFacts& facts);

    bool showsNothingPlaying() const;
    const SignalPathSteps& steps() const { return steps_; }
    QString verdictText() const;
    SignalPathStepBox* stepBox(int index) const { return boxes_[index]; }
    IconButton* backButton() const { return back_; }

protected:
    bool event(QEvent* event) override;

private:
    void follow();
    void refresh();

    ProviderContainer* container_;
    std::optional<playback::NowPlayingFormat> format_;
    SoundPathFacts facts_;
    SignalPathSteps steps_;
    IconButton* back_;
    QLabel* title_;
    QLabel* nothing_;
    QScrollArea* scroll_;
    SignalPathStepBox* boxes_[5];
    QFrame* verdictBox_;
    QLabel* verdictTitle_;
    QLabel* verdict_;
    Subscription followFormat_;
    Subscription followFacts_;
};

}  // namespace torvelina::player
