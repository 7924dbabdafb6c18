/*
 * Builds the equalizer page's control bar once and then updates it from the inputs the page hands
 * over. The constructor creates the controls, places them and wires them to the actions; present
 * stores new inputs, and refresh copies these into the controls. A click or a turn of a knob
 * leaves inputs_ untouched and only calls an action, so the page has to answer with another
 * present. Crossing the narrow width and a change of language also run refresh, because captions
 * and tooltips depend on them.
 */
#include "app/features/eq/presentation/pages/equalizer_header.h"

#include "app/features/eq/presentation/widgets/captioned_knob.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"
#include "app/features/eq/presentation/widgets/scaled_control_row.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

constexpr MaterialIcon kSidebar{"view_sidebar", MaterialIcon::Style::round};
constexpr MaterialIcon kSparkle{"auto_awesome", MaterialIcon::Style::round};
constexpr QSize kKnobBox{62, 56};

constexpr QColor kFixedGainAccent(0xD4, 0xAF, 0x37);
constexpr QColor kDynamicEqAccent(0xB8, 0x6C, 0xFF);
constexpr QColor kCompressorAccent(0xFF, 0xC6, 0x5C);
constexpr QColor kPeakGuardAccent(0x4C, 0xD9, 0x7B);

// Rounds to whole percent: when levelUnit returns 0.256, lround(25.6) gives "26%".
QString percentText(double amount) {
    return QString::number(std::lround(levelUnit(amount) * 100)) + QLatin1Char('%');
}

// The amount knobs: faded while their feature is unavailable or off.
double knobOpacity(bool available, bool on) { return !available ? 0.18 : on ? 1.0 : 0.28; }

// The parameters start empty; refresh sets the label, colour and callback before the header's
// constructor returns.
EqModeToggle* makeToggle(QString objectName, QWidget* parent) {
    auto* toggle = new EqModeToggle({}, parent);
    toggle->setObjectName(std::move(objectName));
    return toggle;
}

// The caption becomes the knob's label here; the value and the callbacks arrive through setKnob in
// refresh.
CaptionedKnob* makeKnob(QString caption, QString objectName, QWidget* parent) {
    SoundLabKnob::Params params;
    params.label = std::move(caption);
    auto* knob = new CaptionedKnob(std::move(params), kKnobBox, parent);
    knob->setObjectName(std::move(objectName));
    return knob;
}

}  // namespace

QString EqualizerHeader::fixedGainText(double gainDb) {
    const double v = std::isfinite(gainDb) ? std::clamp(gainDb, 0.0, 6.0) : 0.0;
    if (v == 0.0) return QStringLiteral("0 dB");
    // Checks the rounded tenths, not the raw value: 2.5 gives 25, so it keeps its decimal as "+2.5
    // dB", while 2.97 gives lround(29.7) = 30 and prints "+3 dB" instead of "+3.0 dB".
    const bool whole = std::lround(10 * v) % 10 == 0;
    return QLatin1Char('+') + QString::number(v, 'f', whole ? 0 : 1) + QStringLiteral(" dB");
}

double EqualizerHeader::fixedGainFromKnob(double position) {
    // Twelve steps over the whole travel, halved to dB: at 0.4 the product 4.8 rounds to 5, which
    // is 2.5 dB.
    return std::round(levelUnit(position) * 12) / 2;
}

EqualizerHeader::EqualizerHeader(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("eqHeader"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(22, 0, 22, 0);
    row->setSpacing(10);

    group_ = new ScaledControlRow(10, this);
    group_->setObjectName(QStringLiteral("eqHeaderControls"));
    letter_ = new EqLetterToggle(group_);
    reset_ = new IconButton(icons::restartAltRounded, 24, group_);
    reset_->setObjectName(QStringLiteral("eqResetButton"));
    reset_->setIconColor(QColor(0xC9, 0xCD, 0xD4));
    presets_ = new PresetModeButton(QStringLiteral("PRESETS"), icons::tuneRounded, group_);
    presets_->setObjectName(QStringLiteral("eqPresetsButton"));
    fixedGain_ = makeToggle(QStringLiteral("eqFixedGainToggle"), group_);
    fixedGainKnob_ = makeKnob(QStringLiteral("GAIN dB"), QStringLiteral("windows-fixed-gain-knob"), group_);
    visualMode_ = new VisualModeButton(group_);
    dynamicEq_ = makeToggle(QStringLiteral("eqDynamicEqToggle"), group_);
    dynamicEqKnob_ = makeKnob(QStringLiteral("DYN AMOUNT"), QStringLiteral("eqDynamicEqKnob"), group_);
    compressor_ = makeToggle(QStringLiteral("eqCompressorToggle"), group_);
    compressorKnob_ = makeKnob(QStringLiteral("COMP AMOUNT"), QStringLiteral("eqCompressorKnob"), group_);
    peakGuard_ = makeToggle(QStringLiteral("eqPeakGuardToggle"), group_);
    fx_ = new PresetModeButton(QStringLiteral("TORVELINA FX"), kSparkle, group_);
    fx_->setObjectName(QStringLiteral("eqFxButton"));
    volumeSeparator_ = new QWidget(group_);
    volumeSeparator_->setFixedSize(1, 40);
    volumeSeparator_->setStyleSheet(QStringLiteral("background: #30343B;"));
    volume_ = makeKnob(QStringLiteral("VOLUME"), QStringLiteral("eqVolumeKnob"), group_);
    // The order of this list is the order in which the items join the group. The casts are needed
    // because a braced list must have a single element type and these pointers differ.
    for (QWidget* item :
         {static_cast<QWidget*>(letter_), static_cast<QWidget*>(reset_), static_cast<QWidget*>(presets_),
          static_cast<QWidget*>(fixedGain_), static_cast<QWidget*>(fixedGainKnob_),
          static_cast<QWidget*>(visualMode_), static_cast<QWidget*>(dynamicEq_),
          static_cast<QWidget*>(dynamicEqKnob_), static_cast<QWidget*>(compressor_),
          static_cast<QWidget*>(compressorKnob_), static_cast<QWidget*>(peakGuard_),
          static_cast<QWidget*>(fx_), volumeSeparator_, static_cast<QWidget*>(volume_)})
        group_->addItem(item);
    // The stretch of 1 gives the group all the width that the two buttons after it leave over.
    row->addWidget(group_, 1);

    panel_ = new PresetModeButton(QStringLiteral("PANEL"), kSidebar, this);
    panel_->setObjectName(QStringLiteral("eqPanelButton"));
    row->addWidget(panel_);
    fullscreen_ = new IconButton(icons::fullscreenRounded, 24, this);
    fullscreen_->setObjectName(QStringLiteral("eqFullscreenButton"));
    fullscreen_->setFixedSize(48, 48);
    fullscreen_->setIconColor(QColor(0xC9, 0xCD, 0xD4));
    row->addWidget(fullscreen_);

    // Each control only asks; what it shows comes back with the next inputs.
    const auto call = [](const auto& action) {
        // The handler keeps a reference to the function object, not a copy, so the argument must
        // outlive the connection. The uses below pass members of actions_, which lives as long as
        // the header; a temporary would dangle. An action that was not set makes the click do
        // nothing.
        return [&action] {
            if (action) action();
        };
    };
    // Asks for the opposite of the enabled flag in the last inputs. The click is dropped while the
    // toggle reports busy and before any equalizer state has been presented.
    connect(letter_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.eq && !letter_->busy() && actions_.onEnabledChanged)
            actions_.onEnabledChanged(!inputs_.eq->document().enabled());
    });
    connect(reset_, &QAbstractButton::clicked, this, call(actions_.onReset));
    connect(presets_, &QAbstractButton::clicked, this, call(actions_.onTogglePresets));
    connect(visualMode_, &QAbstractButton::clicked, this, call(actions_.onCycleVisualMode));
    connect(fx_, &QAbstractButton::clicked, this, call(actions_.onToggleFx));
    connect(panel_, &QAbstractButton::clicked, this, call(actions_.onToggleSidePanel));
    connect(fullscreen_, &QAbstractButton::clicked, this, call(actions_.onToggleFullscreen));
    // Fills the controls before the first present, from default inputs and the initial equalizer
    // state.
    refresh();
}

void EqualizerHeader::present(const Inputs& inputs) {
    // The inputs must be stored first, since refresh and the EQ letter's click handler read
    // inputs_. They are not compared with the previous ones, so each call updates the whole bar.
    inputs_ = inputs;
    refresh();
}

void EqualizerHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only crossing the limit matters: going from 1100 to 1070 refreshes, going on from 1070 to
    // 900 does not.
    if (narrow() != wasNarrow_) refresh();
}

bool EqualizerHeader::event(QEvent* event) {
    // The tooltips are set as finished strings, so they stay in the old language until they are
    // set again. The event still goes on to QWidget.
    if (event->type() == QEvent::LanguageChange) refresh();
    return QWidget::event(event);
}

// Sets the controls from inputs_ and the width alone, including the values for off and for wide,
// so it may run at any time and any number of times.
void EqualizerHeader::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool isNarrow = narrow();
    // Kept in step with the captions set below, because resizeEvent compares against it.
    wasNarrow_ = isNarrow;
    const EqState eq = inputs_.eq ? *inputs_.eq : EqState::initial({});
    const bool available = inputs_.nativeAvailable;
    const bool loading = eq.isLoading();
    const bool applying = eq.isApplying();
    const bool transitioning = eq.isDynamicEqTransitioning();

    letter_->setState(eq.document().enabled(), loading || applying);
    // Only an apply in progress blocks the reset; it stays usable while loading and when the
    // native features cannot run.
    reset_->setEnabled(!applying);
    reset_->setToolTip(t.wResetCurve());
    presets_->setActive(inputs_.showPresets);

    // The braces fill the toggle's parameters by position, so the values have to stay in this
    // order, here and in the toggles below.
    fixedGain_->setParams({QStringLiteral("GAIN dB"),
                           available ? t.wFixedGainOn() : t.wFixedGainUnavailable(), eq.isFixedGainEnabled(),
                           kFixedGainAccent, available, loading || applying, actions_.onFixedGainChanged});
    SoundLabKnob::Params gain;
    gain.label = QStringLiteral("GAIN dB");
    // The knob works in 0..1, so the gain is held to 0..6 dB and divided by 6: 1.5 dB sits at
    // 0.25. A gain that is not finite goes to 0, matching what fixedGainText prints.
    gain.value = (std::isfinite(eq.fixedGainDb()) ? std::clamp(eq.fixedGainDb(), 0.0, 6.0) : 0.0) / 6.0;
    gain.valueText = fixedGainText(eq.fixedGainDb());
    // The knob reports positions while the actions expect dB, so preview and commit both convert
    // through fixedGainFromKnob and agree on the same half-dB step. The action is looked up when
    // the knob moves, and an unset one is skipped.
    gain.onChanged = [this](double position) {
        if (actions_.onFixedGainPreview) actions_.onFixedGainPreview(fixedGainFromKnob(position));
    };
    gain.onChangeEnd = [this](double position) {
        if (actions_.onFixedGainCommit) actions_.onFixedGainCommit(fixedGainFromKnob(position));
    };
    fixedGainKnob_->setKnob(std::move(gain));
    fixedGainKnob_->setCaption(isNarrow ? QStringLiteral("GAIN") : QStringLiteral("GAIN dB"));
    fixedGainKnob_->setToolTip(t.wFixedGainKnobHint());
    // The opacity leaves out loading and applying, so a busy moment locks the knob without fading
    // it.
    fixedGainKnob_->setAccess(available && eq.isFixedGainEnabled() && !loading && !applying,
                              knobOpacity(available, eq.isFixedGainEnabled()));

    visualMode_->setMode(inputs_.visualMode);

    // A dynamic EQ transition also counts as busy here and for the compressor and peak guard
    // toggles, while the fixed gain toggle ignores it.
    dynamicEq_->setParams({isNarrow ? QStringLiteral("DYN") : QStringLiteral("DYNAMIC EQ"),
                           available ? t.wDynamicEqOn() : t.wDynamicEqUnavailable(), eq.isDynamicEqEnabled(),
                           kDynamicEqAccent, available, loading || applying || transitioning,
                           actions_.onDynamicEqChanged});
    SoundLabKnob::Params dynamicAmount;
    dynamicAmount.label = QStringLiteral("DYN AMOUNT");
    dynamicAmount.value = levelUnit(eq.dynamicEqAmount());
    dynamicAmount.valueText = percentText(eq.dynamicEqAmount());
    // Amounts need no conversion to dB, so the page's callbacks go in directly, even when they are
    // empty.
    dynamicAmount.onChanged = actions_.onDynamicEqAmountChanged;
    dynamicAmount.onChangeEnd = actions_.onDynamicEqAmountCommitted;
    dynamicEqKnob_->setKnob(std::move(dynamicAmount));
    dynamicEqKnob_->setCaption(isNarrow ? QStringLiteral("DYN") : QStringLiteral("DYN AMOUNT"));
    dynamicEqKnob_->setToolTip(t.wDynamicEqIntensityHint());
    // Unlike the gain knob, this one is not locked by loading, but it is locked by a transition.
    // The compressor knob follows the same rule.
    dynamicEqKnob_->setAccess(available && eq.isDynamicEqEnabled() && !transitioning && !applying,
                              knobOpacity(available, eq.isDynamicEqEnabled()));

    // This label has no narrow form; only the caption of the knob beside it changes with the
    // width.
    compressor_->setParams({QStringLiteral("COMP"),
                            available ? t.wCompressorOn() : t.wCompressorUnavailable(),
                            eq.isCompressorEnabled(), kCompressorAccent, available,
                            loading || applying || transitioning, actions_.onCompressorChanged});
    SoundLabKnob::Params compressorAmount;
    compressorAmount.label = QStringLiteral("COMP AMOUNT");
    compressorAmount.value = levelUnit(eq.compressorAmount());
    compressorAmount.valueText = percentText(eq.compressorAmount());
    compressorAmount.onChanged = actions_.onCompressorAmountChanged;
    compressorAmount.onChangeEnd = actions_.onCompressorAmountCommitted;
    compressorKnob_->setKnob(std::move(compressorAmount));
    compressorKnob_->setCaption(isNarrow ? QStringLiteral("CMP") : QStringLiteral("COMP AMOUNT"));
    compressorKnob_->setToolTip(t.wCompressorStrengthHint());
    compressorKnob_->setAccess(available && eq.isCompressorEnabled() && !transitioning && !applying,
                               knobOpacity(available, eq.isCompressorEnabled()));

    // The tooltip follows the on state and not the availability, which is passed as a value of its
    // own.
    peakGuard_->setParams({QStringLiteral("PEAK GUARD"),
                           eq.isPeakGuardEnabled() ? t.wPeakGuardOn() : t.wPeakGuardOff(),
                           eq.isPeakGuardEnabled(), kPeakGuardAccent, available,
                           loading || applying || transitioning, actions_.onPeakGuardChanged});

    fx_->setLabel(isNarrow ? QStringLiteral("FX") : QStringLiteral("TORVELINA FX"));
    fx_->setActive(inputs_.showFx);
    fx_->setGlow(inputs_.fxGlow);
    fx_->setTooltips(t.wShowBrandTech(), t.wHideBrandTech());

    // The separator and the volume knob remain in the group outside fullscreen and are merely
    // hidden.
    volumeSeparator_->setVisible(inputs_.isEqFullscreen);
    volume_->setVisible(inputs_.isEqFullscreen);
    SoundLabKnob::Params volume;
    volume.label = QStringLiteral("VOLUME");
    volume.value = levelUnit(inputs_.playerVolume);
    volume.valueText = percentText(inputs_.playerVolume);
    // There is no callback for the end of a change: each volume step goes straight to the page.
    volume.onChanged = actions_.onVolumeChanged;
    volume_->setKnob(std::move(volume));
    volume_->setToolTip(t.wPlayerVolume());

    // Lit while the right pane is hidden: the button then brings it back.
    panel_->setActive(!inputs_.isSidePanelVisible);
    // Inactive means that the pane is visible, so the hide text comes first, whereas the FX button
    // passes its show text first.
    panel_->setTooltips(t.wHideRightPane(), t.wShowRightPane());
    fullscreen_->setIcon(inputs_.isEqFullscreen ? icons::fullscreenExitRounded : icons::fullscreenRounded);
    fullscreen_->setToolTip(inputs_.isEqFullscreen ? t.wBackToWindowed() : t.wFullscreenEqOnly());
    // Has to come last, because the captions and the visibility set above change the space the
    // items need.
    group_->relayout();
}

}  // namespace torvelina
