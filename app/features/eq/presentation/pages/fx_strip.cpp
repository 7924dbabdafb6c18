/*
 * Lays out the effect toggles, sliders, reverb chips and balance row once, in the constructor, and
 * afterwards changes them only through present(). present() compares the incoming state and lights
 * with the pair shown last and passes them on to presentSwitches(), presentSliders(), both or
 * neither. Input goes the other way, through the callbacks in actions_: toggles and sliders
 * receive theirs with each setParams, while the chips look theirs up when clicked. The chip lists
 * run parallel to kReverbDecays and kReverbPresets, and both the chip lookups and the refresh rely
 * on that shared order.
 */
#include "app/features/eq/presentation/pages/fx_strip.h"

#include "app/features/eq/presentation/pages/balance_controls.h"
#include "app/features/eq/presentation/pages/fx_strip_values.h"
#include "app/features/eq/presentation/widgets/crystal_flow_slider.h"
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"
#include "app/features/eq/presentation/widgets/fx_intensity_slider.h"
#include "app/features/eq/presentation/widgets/reverb_choice_chip.h"
#include "app/features/eq/presentation/widgets/reverb_labels.h"
#include "app/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr QColor kReverbAccent(0x8F, 0xA6, 0xC9);
constexpr QColor kReverbHighlight(0xD5, 0xE0, 0xF0);
constexpr QColor kCrystalAccent(0x6A, 0xD7, 0xFF);
// Only the bass highlight is fixed here; the bass accent depends on the amount and comes from
// fx_strip::bassAccent.
constexpr QColor kBassHighlight(0xFF, 0xE2, 0xA8);

// The toggle starts with empty parameters. Its caption, colour and callback arrive with the first
// presentSwitches(), which the constructor reaches through present().
EqModeToggle* effectToggle(const char* name, QWidget* parent) {
    auto* toggle = new EqModeToggle({}, parent);
    toggle->setObjectName(QLatin1String(name));
    return toggle;
}

// The 12 px on the left match the spacing before the first toggle, so the chips line up with the
// effects above them.
QHBoxLayout* chipRowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Calls `make` at once, so the callers' lambdas may capture loop variables by reference. Equal
// stretch shares the row's width among the chips, and 6 px follow each of them, the last one
// included. Chips must be added in vocabulary order, since their index in `chips` is later used as
// the index into the vocabulary.
template <class Make>
void addChip(QList<ReverbChoiceChip*>& chips, QHBoxLayout* layout, QWidget* row, Make make) {
    ReverbChoiceChip* chip = make(row);
    chip->setFixedHeight(30);
    chips.append(chip);
    layout->addWidget(chip, 1);
    layout->addSpacing(6);
}

}  // namespace

// The widget pointers get their values in this body, so present() has to come last: it touches the
// toggles, the sliders, the chips and the reverb rows.
FxStrip::FxStrip(Actions actions, ProviderContainer* container, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("eqFxStrip"));
    setFixedHeight(fx_strip::kHeight);
    const AppLocalizations& t = AppLocalizations::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the one at the end of the column centre the content vertically within the
    // fixed height.
    column->addStretch(1);

    auto* effects = new QHBoxLayout;
    effects->setContentsMargins(0, 0, 0, 0);
    effects->setSpacing(0);
    reverb_ = effectToggle("eqReverbToggle", this);
    reverbSlider_ = new FxIntensitySlider(this);
    reverbSlider_->setObjectName(QStringLiteral("eqReverbIntensity"));
    crystal_ = effectToggle("eqCrystalToggle", this);
    crystalSlider_ = new CrystalFlowSlider(this);
    bass_ = effectToggle("eqBassToggle", this);
    bassSlider_ = new FxIntensitySlider(this);
    bassSlider_->setObjectName(QStringLiteral("eqBassIntensity"));
    effects->addSpacing(12);
    effects->addWidget(reverb_);
    effects->addSpacing(12);
    // The three sliders have the same stretch and split the width left over by the toggles and
    // spacings.
    effects->addWidget(reverbSlider_, 1);
    effects->addSpacing(14);
    effects->addWidget(crystal_);
    effects->addSpacing(12);
    effects->addWidget(crystalSlider_, 1);
    effects->addSpacing(14);
    effects->addWidget(bass_);
    effects->addSpacing(12);
    effects->addWidget(bassSlider_, 1);
    effects->addSpacing(12);
    column->addLayout(effects);

    // Both chip rows sit in one widget, so a single setVisible() hides them together with their 7
    // px top margin.
    reverbRows_ = new QWidget(this);
    auto* reverbRows = new QVBoxLayout(reverbRows_);
    reverbRows->setContentsMargins(0, 7, 0, 0);
    reverbRows->setSpacing(6);
    decayRow_ = new QWidget(reverbRows_);
    decayRow_->setObjectName(QStringLiteral("eqReverbDecayRow"));
    QHBoxLayout* decays = chipRowLayout(decayRow_);
    for (const ReverbDecay decay : kReverbDecays)
        addChip(decayChips_, decays, decayRow_, [&](QWidget* row) {
            // The click callback outlives the loop and therefore copies `decay`. It reads actions_
            // only when clicked, and an unset action makes the click do nothing.
            return new ReverbChoiceChip(reverbDecayLabel(decay, t),
                                        [this, decay] {
                                            if (actions_.onReverbDecay) actions_.onReverbDecay(decay);
                                        },
                                        row);
        });
    reverbRows->addWidget(decayRow_);
    roomRow_ = new QWidget(reverbRows_);
    roomRow_->setObjectName(QStringLiteral("eqReverbRoomRow"));
    QHBoxLayout* rooms = chipRowLayout(roomRow_);
    for (const ReverbPreset preset : kReverbPresets)
        addChip(roomChips_, rooms, roomRow_, [&](QWidget* row) {
            return new ReverbChoiceChip(reverbPresetLabel(preset, t),
                                        [this, preset] {
                                            if (actions_.onReverbPreset) actions_.onReverbPreset(preset);
                                        },
                                        row);
        });
    reverbRows->addWidget(roomRow_);
    column->addWidget(reverbRows_);
    column->addSpacing(8);
    balance_ = new BalanceRow(container, this);
    column->addWidget(balance_);
    column->addStretch(1);
    // Nothing has been shown yet, so this first call runs both halves and gives the toggles and
    // sliders their captions and callbacks. The default signals count the effects as unavailable,
    // which keeps the reverb rows hidden until the page presents real ones.
    present(EqState::initial({}), {});
}

// The position in kReverbDecays is also the position in decayChips_. A decay outside the
// vocabulary gives null, so callers have to check.
ReverbChoiceChip* FxStrip::decayChip(ReverbDecay decay) const {
    for (std::size_t i = 0; i < kReverbDecays.size(); ++i)
        if (kReverbDecays[i] == decay) return decayChips_.value(qsizetype(i));
    return nullptr;
}

ReverbChoiceChip* FxStrip::roomChip(ReverbPreset preset) const {
    for (std::size_t i = 0; i < kReverbPresets.size(); ++i)
        if (kReverbPresets[i] == preset) return roomChips_.value(qsizetype(i));
    return nullptr;
}

// The switches depend on the state and on `available` alone, the sliders on the state and every
// signal. If only signalLevel moves, from 0.2 to 0.3, the toggles and chips are left alone and
// just the sliders are refreshed; if `available` flips, both halves run. The shown pair is stored
// after the comparisons, which need the previous values.
void FxStrip::present(const EqState& state, const Signals& s) {
    const bool stateChanged = !shownState_ || !(*shownState_ == state);
    if (stateChanged || !shownSignals_ || shownSignals_->available != s.available) presentSwitches(state, s.available);
    if (stateChanged || !shownSignals_ || !(*shownSignals_ == s)) presentSliders(state, s);
    shownState_ = state;
    shownSignals_ = s;
}

// Toggles show what the state asks for even when the engine cannot run it; the caption then
// changes to the local-only text. The reverb rows need both the reverb switched on and the engine
// available.
void FxStrip::presentSwitches(const EqState& state, bool available) {
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool busy = fx_strip::busy(state);
    const bool reverbUsable = state.isReverbEnabled() && available;
    reverb_->setParams({QStringLiteral("REVERB"), available ? t.wReverbOn() : t.wReverbLocalOnly(),
                        state.isReverbEnabled(), kReverbAccent, available, busy, actions_.onReverbEnabled});
    crystal_->setParams({QStringLiteral("VIZADIV"), available ? t.wCrystalOn() : t.wCrystalLocalOnly(),
                         state.isCrystalEnabled(), kCrystalAccent, available, busy, actions_.onCrystalEnabled});
    bass_->setParams({QStringLiteral("ZIDIZOV"), available ? t.wGravityOn() : t.wGravityLocalOnly(),
                      state.isBassEnabled(), fx_strip::bassAccent(state.bassAmount()), available, busy,
                      actions_.onBassEnabled});
    reverbRows_->setVisible(reverbUsable);
    const bool chipsOperable = available && !busy;
    // Index i names the same decay in both lists because the constructor filled decayChips_ by
    // walking kReverbDecays.
    for (int i = 0; i < decayChips_.size(); ++i)
        decayChips_[i]->setState(kReverbDecays[std::size_t(i)] == state.reverbDecay(), chipsOperable);
    for (int i = 0; i < roomChips_.size(); ++i)
        roomChips_[i]->setState(kReverbPresets[std::size_t(i)] == state.reverbPreset(), chipsOperable);
    // The height must follow the rows' visibility: 252 px with them, 166 px without. Both use the
    // same reverbUsable, so they cannot disagree.
    setFixedHeight(fx_strip::heightFor(reverbUsable));
}

// Sliders are blocked by settling, not by the wider busy that blocks toggles and chips. While the
// state is only loading, an enabled and available effect's slider stays operable although its
// toggle is busy.
void FxStrip::presentSliders(const EqState& state, const Signals& s) {
    const AppLocalizations& t = AppLocalizations::of(this);
    const bool settling = fx_strip::settling(state);
    const bool reverbUsable = state.isReverbEnabled() && s.available;
    const bool crystalUsable = state.isCrystalEnabled() && s.available;
    const bool bassUsable = state.isBassEnabled() && s.available;
    reverbSlider_->setParams({fx_strip::intensityCaption(state.reverbAmount()), t.wReverbIntensity(),
                              state.reverbAmount(), reverbUsable && !settling, s.available, state.isReverbEnabled(),
                              kReverbAccent, kReverbHighlight, s.signalLevel, s.signalFlash,
                              actions_.onReverbPreview, actions_.onReverbCommit});
    // Crystal has its own level and flash and is marked active by isCrystalActive, which tells
    // what runs on the native path. The reverb and bass sliders share the signal light and take
    // the enabled flag from the state instead.
    crystalSlider_->setParams({fx_strip::intensityCaption(state.crystalAmount()), t.wCrystalIntensity(),
                               state.crystalAmount(), crystalUsable && !settling, s.available, s.isCrystalActive,
                               s.crystalLevel, s.crystalFlash, actions_.onCrystalPreview, actions_.onCrystalCommit});
    bassSlider_->setParams({fx_strip::intensityCaption(state.bassAmount()), t.wGravityIntensity(),
                            state.bassAmount(), bassUsable && !settling, s.available, state.isBassEnabled(),
                            fx_strip::bassAccent(state.bassAmount()), kBassHighlight, s.signalLevel, s.signalFlash,
                            actions_.onBassPreview, actions_.onBassCommit});
}

}  // namespace torvelina
