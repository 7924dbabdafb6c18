/*
 * Two controls, a slider row and a knob, show and change one value: the stereo balance in
 * eqPlaybackProvider. User input goes through setBalance to the notifier, and the provider's
 * change comes back through followBalance to showBalance, which refreshes the whole control.
 * Neither control keeps its own copy of the balance in decibels, so both stay in step. The balance
 * functions convert between decibels and the scale or text of each control.
 */
#include "app/features/eq/presentation/pages/balance_controls.h"

#include "app/core/widgets/torvelina_slider.h"
#include "app/features/eq/presentation/pages/balance_values.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/sound_lab_knob.h"
#include "app/shared/widgets/tabular_text.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/provider_container.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace torvelina {

namespace {

constexpr QColor kBalanceCyan(0x42, 0xC9, 0xD6);
constexpr QColor kBalanceGrey(0x90, 0x98, 0xA4);

// Without a container the balance reads as 0.0, the centre.
double currentBalance(ProviderContainer* c) { return c ? c->read(eqPlaybackProvider).stereoBalanceDb : 0.0; }

void setBalance(ProviderContainer* c, double balanceDb) {
    if (c) c->notifier(eqPlaybackProvider).setStereoBalanceDb(balanceDb);
}

// Selecting the one field keeps other playback changes from reaching show. Both callers also show
// the current value themselves after subscribing. Without a container the subscription is empty.
Subscription followBalance(ProviderContainer* c, std::function<void(double)> show) {
    if (!c) return {};
    return c->listen(select(eqPlaybackProvider, [](const EqPlaybackView& v) { return v.stereoBalanceDb; }),
                     [show = std::move(show)](double balanceDb) { show(balanceDb); });
}

QLabel* sideLetter(const QString& letter, QWidget* parent) {
    auto* label = new QLabel(letter, parent);
    label->setFont(sound_lab::font(11, QFont::Bold));
    // The same grey as kBalanceGrey, written out for the style sheet; change both together.
    label->setStyleSheet(QStringLiteral("color: #9098A4; background: transparent;"));
    return label;
}

// The chip that tells the balance and, off centre, brings it back to the middle.
class BalanceResetChip : public QAbstractButton {
public:
    explicit BalanceResetChip(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("eqBalanceResetChip"));
        setFixedSize(92, 26);
    }
    // At the centre there is nothing to reset, so the chip is disabled and loses its hand cursor,
    // but still shows its text. The colours depend on centred_, which the base button does not
    // know, hence the explicit update.
    void setBalance(double balanceDb) {
        centred_ = balance::centred(balanceDb);
        setText(balance::chipText(balanceDb));
        setAccessibleName(text());
        setEnabled(!centred_);
        setCursor(centred_ ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // The half-pixel inset keeps the 1-pixel outline inside the widget: at 92 wide the path
        // runs from 0.5 to 91.5 and the stroke covers 0 to 92.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.fillPath(box, QColor(0x15, 0x17, 0x1C));
        p.setPen(QPen(centred_ ? sound_lab::kDivider : kBalanceCyan, 1));
        p.drawPath(box);
        p.setFont(sound_lab::font(10, QFont::Bold));
        p.setPen(centred_ ? kBalanceGrey : kBalanceCyan);
        paintTabularText(p, QRectF(rect()), text());
    }

private:
    bool centred_ = true;
};

}  // namespace

BalanceRow::BalanceRow(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("eqBalanceRow"));
    const AppLocalizations& t = AppLocalizations::of(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);
    caption_ = new QLabel(QStringLiteral("BALANCE"), this);
    QFont face = sound_lab::font(9, QFont::Bold);
    face.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    caption_->setFont(face);
    row->addWidget(caption_);
    row->addSpacing(12);
    row->addWidget(sideLetter(QStringLiteral("L"), this));
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("eqBalanceSlider"));
    SliderThemeData theme;
    theme.trackHeight = 3;
    // Both parts of the track share one colour, so it does not look filled from the left end up to
    // the thumb.
    theme.activeTrackColor = QColor(0x34, 0x39, 0x42);
    theme.inactiveTrackColor = QColor(0x34, 0x39, 0x42);
    theme.thumbShape = GemThumbShape{kBalanceCyan, 8};
    theme.overlayRadius = 14;
    slider_->setSliderTheme(std::move(theme));
    row->addWidget(slider_, 1);
    row->addWidget(sideLetter(QStringLiteral("R"), this));
    row->addSpacing(10);
    auto* chip = new BalanceResetChip(this);
    chip->setToolTip(t.wBalanceResetCenter());
    connect(chip, &QAbstractButton::clicked, this, [this] {
        // Reads the balance at the moment of the click, not the one last drawn, and sends nothing
        // when it is already centred.
        if (!balance::centred(currentBalance(container_))) setBalance(container_, 0.0);
    });
    reset_ = chip;
    row->addWidget(chip);
    // Comes last because showBalance writes to the caption, the slider and the chip, which must
    // all exist by then.
    balance_ = followBalance(container_, [this](double b) { showBalance(b); });
    showBalance(currentBalance(container_));
}

// Only updates the widgets and never writes to the provider itself. The parameters are built anew
// on each call, so the handler has to be set here every time.
void BalanceRow::showBalance(double balanceDb) {
    const bool centred = balance::centred(balanceDb);
    caption_->setStyleSheet(centred ? QStringLiteral("color: #747984; background: transparent;")
                                    : QStringLiteral("color: #42C9D6; background: transparent;"));
    TorvelinaSlider::Params params;
    params.value = balanceDb;
    params.min = -balance::kLimitDb;
    params.max = balance::kLimitDb;
    // The slider works in decibels directly, from -kLimitDb to kLimitDb; fromSlider turns its raw
    // value into the one to store.
    params.onChanged = [c = container_](double v) { setBalance(c, balance::fromSlider(v)); };
    params.semanticLabel = AppLocalizations::of(this).wBalanceSemantics();
    params.spotlightTrack = true;
    slider_->setParams(std::move(params));
    // The chip class is local to this source, so the field has the base type. The cast holds
    // because the constructor stores nothing but a BalanceResetChip in reset_.
    static_cast<BalanceResetChip*>(reset_)->setBalance(balanceDb);
}

BalanceKnob::BalanceKnob(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("eqBalanceKnob"));
    setFixedSize(kBox, kBox);
    knob_ = new SoundLabKnob({}, this);
    balance_ = followBalance(container_, [this](double b) { showBalance(b); });
    showBalance(currentBalance(container_));
    // Measured after the first showBalance, so the hint is taken with the knob's parameters
    // already set. The knob is then centred in the fixed box: a hint 46 wide would leave (52 - 46)
    // / 2 = 3 pixels on either side.
    knob_->setFixedSize(knob_->sizeHint());
    knob_->move((kBox - knob_->width()) / 2, (kBox - knob_->height()) / 2);
}

void BalanceKnob::showBalance(double balanceDb) {
    const AppLocalizations& t = AppLocalizations::of(this);
    SoundLabKnob::Params params;
    params.label = QStringLiteral("BALANCE");
    // Unlike the slider, the knob has its own scale: knobPosition converts decibels to it and
    // fromKnob converts back. The two must stay matched, because a turned knob is redrawn from the
    // stored balance and would otherwise jump to another position.
    params.value = balance::knobPosition(balanceDb);
    params.valueText = balance::knobText(balanceDb);
    params.size = 46;
    params.bipolar = true;
    params.onChanged = [c = container_](double v) { setBalance(c, balance::fromKnob(v)); };
    knob_->setParams(std::move(params));
    setToolTip(balance::centred(balanceDb) ? t.wBalanceCenteredHint() : t.wBalanceValue(balance::knobText(balanceDb)));
}

}  // namespace torvelina
