#pragma once
// The signal lamp: a small round dot in the colour of the output path, glowing while the player
// plays, dimmed when it does not, breathing only while a processed converter path plays. It
// carries the path's name for assistive technology. With a container it follows the lamp's
// provider while it is shown.

#include "app/features/player/domain/tract_lamp.h"

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QVariantAnimation>
#include <QWidget>

#include <memory>

namespace torvelina::player {

class TractLampDot : public QWidget {
    Q_OBJECT
public:
    // `size`: the dot's diameter in logical pixels; the widget leaves room around it for the glow.
    explicit TractLampDot(ProviderContainer* container, int size, QWidget* parent = nullptr);
    ~TractLampDot() override;

    void setLamp(const TractLamp& lamp);
    const TractLamp& lamp() const { return lamp_; }
    bool breathing() const;
    // The breathing's value, 0 to 1; 0 without breathing.
    double breath() const;
    // The dot's opacity now: 0.45 when not playing, else 1 − 0.35 × breath.
    double dotOpacity() const;
    int dotSize() const { return size_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void syncBreathing();

    ProviderContainer* container_;
    int size_;
    TractLamp lamp_;
    // Created on first use, released with the dot.
    std::unique_ptr<QVariantAnimation> breathing_;
    Subscription following_;
};

}  // namespace torvelina::player
