/*
 * Builds the reverb panel once in the constructor, then fills it from refresh(), which is the one
 * place that writes the hint, the tile looks, the slider value and the percentage. A tap or slider
 * move calls the notifier behind `reverbProvider`; the stage's subscription to that provider then
 * runs refresh(), so the widgets follow the stored state instead of the gesture. What plays
 * arrives separately through setPlayback() and ends in the same refresh(). Edits also pass through
 * wake(), which needs to know whether the reverb was on before the edit.
 */
#include "app/features/smart_eq/presentation/widgets/reverb_stage.h"

#include "app/core/localization/formatters.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/eq/presentation/widgets/reverb_labels.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/reverb_power_button.h"
#include "app/features/smart_eq/presentation/widgets/reverb_tile.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/features/smart_eq/presentation/widgets/studio_slider_shapes.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/async_tasks.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina::smart_eq {

namespace {

QLabel* reverbCaption(const QString& text, QWidget* parent) {
    auto* caption = new QLabel(text, parent);
    caption->setFont(studio::figureFont(8, true));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(studio::kDimText).name()));
    return caption;
}

// The switch lists the hints without a default, so a compiler can warn when a new one is added.
QColor reverbHintInk(ReverbHint hint) {
    switch (hint) {
    case ReverbHint::sampleRate: return studio::kAmber;
    case ReverbHint::working: return studio::kReverbAccent;
    case ReverbHint::idle:
    case ReverbHint::off: return studio::kDimText;
    }
    return studio::kDimText;
}

}  // namespace

// refresh() dereferences the switch, labels, tiles and slider, so they must all exist before the
// subscription and the first refresh() at the end.
ReverbStage::ReverbStage(ProviderContainer* container, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), container_(container), onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("reverbStage"));
    const AppLocalizations& t = AppLocalizations::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 4);
    column->setSpacing(2);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    power_ = new ReverbPowerButton(t.reverbTitle(), studio::kReverbAccent, [this] {
        startDetached(reverb().toggle(), "switching the reverb");
    }, this);
    power_->setObjectName(QStringLiteral("reverbPower"));
    hintLabel_ = new QLabel(this);
    hintLabel_->setObjectName(QStringLiteral("reverbHint"));
    hintLabel_->setMinimumWidth(40);
    // The ignored width keeps a long hint from widening the stage. The label takes what the row
    // has left through its stretch of 1, and refresh() shortens the text to fit.
    hintLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("reverbClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(t.eqRestoreBands());
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    // The widgets were made with the stage as parent; adding them to a layout that is already set
    // on the holder moves them under the holder.
    auto* headerHolder = new QWidget(this);
    headerHolder->setFixedHeight(42);
    headerHolder->setLayout(header);
    header->addWidget(power_);
    header->addSpacing(10);
    header->addWidget(hintLabel_, 1);
    header->addWidget(close);
    column->addWidget(headerHolder);

    column->addWidget(reverbCaption(t.reverbSpace(), this));
    auto* presets = new QHBoxLayout;
    presets->setSpacing(6);
    for (const ReverbPreset preset : kReverbPresets) {
        auto* tile = new ReverbTile([this, preset] {
            // Read before the edit, because setPreset() may itself change the switch and wake()
            // compares the state on both sides of the edit.
            const bool wasOn = reverb().state().isEnabled;
            startDetached(reverb().setPreset(preset), "choosing the reverb space");
            wake(wasOn);
        }, this);
        tile->setObjectName(QStringLiteral("reverbPreset_") + idOf(preset));
        presetTiles_.append(tile);
        presets->addWidget(tile, 1);
    }
    // The two tile rows share the spare height about 5 to 4, so 90 px would give roughly 50 to the
    // spaces and 40 to the hall lengths. The header and the strength row have fixed heights.
    column->addLayout(presets, 5);
    column->addSpacing(4);
    column->addWidget(reverbCaption(t.reverbHallLength(), this));
    auto* decays = new QHBoxLayout;
    decays->setSpacing(6);
    for (const ReverbDecay decay : kReverbDecays) {
        auto* tile = new ReverbTile([this, decay] {
            const bool wasOn = reverb().state().isEnabled;
            startDetached(reverb().setDecay(decay), "choosing the hall length");
            wake(wasOn);
        }, this);
        // The name carries the numeric value of the enumerator, so renumbering ReverbDecay changes
        // the object names.
        tile->setObjectName(QStringLiteral("reverbDecay_%1").arg(static_cast<int>(decay)));
        decayTiles_.append(tile);
        decays->addWidget(tile, 1);
    }
    column->addLayout(decays, 4);

    auto* strengthHolder = new QWidget(this);
    strengthHolder->setFixedHeight(40);
    auto* strength = new QHBoxLayout(strengthHolder);
    strength->setContentsMargins(0, 0, 0, 0);
    strength->addWidget(reverbCaption(t.reverbStrength(), strengthHolder));
    slider_ = new TorvelinaSlider(strengthHolder);
    slider_->setObjectName(QStringLiteral("reverbStrength"));
    SliderThemeData theme = SliderThemeData::application();
    theme.thumbShape = GemThumbShape{studio::kReverbAccent, 9};
    theme.activeTrackColor = studio::kReverbAccent;
    theme.inactiveTrackColor = QColor(0x0E, 0x11, 0x16);
    slider_->setSliderTheme(theme);
    slider_->setTrackPainter([](QPainter& p, const QRectF& area, double thumbX) {
        paintGlassTubeTrack(p, area, thumbX, studio::kReverbAccent);
    });
    strength->addWidget(slider_, 1);
    percent_ = new QLabel(strengthHolder);
    percent_->setObjectName(QStringLiteral("reverbStrengthPercent"));
    percent_->setFont(studio::figureFont(9, true));
    percent_->setMinimumWidth(40);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    strength->addWidget(percent_);
    column->addWidget(strengthHolder);

    // The state passed in is ignored, as refresh() reads the provider itself and can therefore
    // also serve setPlayback() and the constructor.
    watch_ = container_->listen(reverbProvider, [this](const ReverbState&) { refresh(); });
    refresh();
}

ReverbNotifier& ReverbStage::reverb() const { return container_->notifier(reverbProvider); }

// toggle() flips the switch, so it may run only when the reverb was off before the edit and is
// still off after it. If it was off and the edit has already turned it on, a toggle here would
// turn it off again.
void ReverbStage::wake(bool wasOn) {
    if (!wasOn && !reverb().state().isEnabled) startDetached(reverb().toggle(), "switching the reverb on");
}

// Both values are stored before refresh(), since the hint is worked out from the pair together
// with the switch.
void ReverbStage::setPlayback(std::optional<int> sampleRateHz, bool hasTrack) {
    sampleRateHz_ = sampleRateHz;
    hasTrack_ = hasTrack;
    refresh();
}

QString ReverbStage::hintText() const { return hintLabel_->text(); }

QString ReverbStage::strengthText() const { return percent_->text(); }

void ReverbStage::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const ReverbState& state = container_->read(reverbProvider);
    power_->setOn(state.isEnabled);
    hint_ = reverbHintFor(sampleRateHz_, hasTrack_, state.isEnabled);
    const QString hint = hint_ == ReverbHint::sampleRate ? t.reverbHintDsd()
                         : hint_ == ReverbHint::idle     ? t.reverbHintIdle()
                         : hint_ == ReverbHint::working  ? t.reverbHintWorking()
                                                         : t.reverbHintOff();
    // The text is cut to the label's present width, taken as at least 40 px to match its minimum
    // width. hintText() returns this shortened text, while the tooltip keeps the whole hint.
    hintLabel_->setText(hintLabel_->fontMetrics().elidedText(hint, Qt::ElideRight, std::max(40, hintLabel_->width())));
    hintLabel_->setToolTip(hint);
    hintLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(reverbHintInk(hint_).name()));
    for (qsizetype i = 0; i < presetTiles_.size(); ++i) {
        // Tile i belongs to entry i of kReverbPresets because the constructor appended the tiles
        // in that order. The hall lengths below rely on the same match with kReverbDecays.
        const ReverbPreset preset = kReverbPresets[static_cast<std::size_t>(i)];
        // Look is filled by position: title, subtitle, subtitle lines, inline layout, selected,
        // dimmed, accent. Spaces are stacked with up to two subtitle lines; hall lengths are
        // inline with one.
        presetTiles_[i]->setLook({reverbPresetLabel(preset, t), reverbPresetDescription(preset, t), 2, false,
                                  preset == state.preset, !state.isEnabled, studio::kReverbAccent});
    }
    for (qsizetype i = 0; i < decayTiles_.size(); ++i) {
        const ReverbDecay decay = kReverbDecays[static_cast<std::size_t>(i)];
        decayTiles_[i]->setLook({reverbDecayLabel(decay, t), QStringLiteral("≈") + fmtSeconds(approxSecondsOf(decay)),
                                 1, true, decay == state.decay, !state.isEnabled, studio::kReverbAccent});
    }
    TorvelinaSlider::Params params;
    // The slider gets a value held to 0..1, so a stored 1.2 would put it at 1.0.
    params.value = std::clamp(state.intensity, 0.0, 1.0);
    params.keyboardStep = 0.05;
    params.onChanged = [this](double value) {
        // As with the tiles, the switch is read first. The slider is not moved here; its new
        // position comes back through the provider and refresh().
        const bool wasOn = reverb().state().isEnabled;
        reverb().setIntensity(value);
        wake(wasOn);
    };
    params.semanticLabel = t.reverbStrength();
    slider_->setParams(std::move(params));
    percent_->setText(QStringLiteral("%1%").arg(reverbStrengthPercent(state.intensity)));
    percent_->setStyleSheet(QStringLiteral("color: %1;").arg(
        (state.isEnabled ? QColor(studio::kReverbAccent) : QColor(studio::kDimText)).name()));
}

}  // namespace torvelina::smart_eq
