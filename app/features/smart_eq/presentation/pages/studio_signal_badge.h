#pragma once
// The small label on the studio's graph that says whether what reaches the output is changed:
// "DSP" when processing alters the samples (a native plan, the stereo balance at 0.05 dB or more,
// reverb, a loudness gain of 0.05 dB or more), "DSD" for a DSD file played with added gain, and
// "BIT-PERFECT OUTPUT" when the USB DAC gets the samples untouched; with the USB DAC's stream
// rate after " • ". It takes no pointer input.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace torvelina::smart_eq {

struct SignalBadgeFacts {
    bool dacActive = false;
    bool planActive = false;
    double dacRateHz = 0.0;
    double balanceDb = 0.0;
    bool reverbOn = false;
    QString path{};
    bool loudnessOn = false;
    double loudnessGainDb = 0.0;
    double dsdGainDb = 0.0;
};

enum class SignalBadgeKind { none, dsp, dsd, bitPerfect };

SignalBadgeKind signalBadgeKind(const SignalBadgeFacts& facts);
// The badge's text; empty for none. `bitPerfectText` is the localized "BIT-PERFECT OUTPUT".
QString signalBadgeText(const SignalBadgeFacts& facts, const QString& bitPerfectText);

class SignalBadge : public QWidget {
    Q_OBJECT
public:
    explicit SignalBadge(ProviderContainer& container, QWidget* parent = nullptr);
    const QString& text() const { return text_; }
    SignalBadgeFacts facts() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    ProviderContainer& container_;
    QString text_;
    SignalBadgeKind kind_ = SignalBadgeKind::none;
    std::vector<Subscription> watches_;
};

}  // namespace torvelina::smart_eq
