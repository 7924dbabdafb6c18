#pragma once
// The stereo balance on the equalizer page: the effects strip's BALANCE row (a slider with a
// reset chip) and the bipolar knob above the meters. Both follow the player's balance alone and
// set it through the player in half-dB steps; without a container they show the centre.

#include "platform/state/subscription.h"

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace torvelina {

class ProviderContainer;
class SoundLabKnob;
class TorvelinaSlider;

class BalanceRow : public QWidget {
    Q_OBJECT
public:
    explicit BalanceRow(ProviderContainer* container, QWidget* parent = nullptr);

    TorvelinaSlider* slider() const { return slider_; }
    QAbstractButton* resetChip() const { return reset_; }
    QLabel* caption() const { return caption_; }

private:
    void showBalance(double balanceDb);

    ProviderContainer* container_;
    QLabel* caption_;
    TorvelinaSlider* slider_;
    QAbstractButton* reset_;
    Subscription balance_;
};

class BalanceKnob : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBox = 52;

    explicit BalanceKnob(ProviderContainer* container, QWidget* parent = nullptr);

    SoundLabKnob* knob() const { return knob_; }
    QSize sizeHint() const override { return {kBox, kBox}; }

private:
    void showBalance(double balanceDb);

    ProviderContainer* container_;
    SoundLabKnob* knob_;
    Subscription balance_;
};

}  // namespace torvelina
