// The equalizer page's header: its captions at the narrow width, the fixed gain's steps and
// texts, and how the switches and knobs behave while the engine's capabilities are unknown.

#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/core/localization/l10n.h"
#include "app/features/eq/presentation/widgets/captioned_knob.h"
#include "app/features/eq/presentation/widgets/eq_header_buttons.h"
#include "app/features/eq/presentation/widgets/eq_mode_toggle.h"
#include "app/features/eq/presentation/widgets/scaled_control_row.h"
#include "app/shared/widgets/icon_button.h"

#include <gtest/gtest.h>

#include <QTest>

namespace torvelina {
namespace {

// A state from initial() is still loading, so tests that need working controls pass isLoading =
// false in the changes.
EqState stateWith(const EqEffectValues& effects, EqState::Changes changes = {}) {
    return EqState::initial(effects).copyWith(changes);
}

TEST(EqualizerHeader, TheFixedGainKnobMovesInHalfDecibelsAndSaysSo) {
    struct Row {
        double db;
        const char* text;
    };
    // The text shows the value after clamping to 0..6 and rounding to half a decibel: 2.96 becomes
    // 3 and 7.0 becomes 6. Whole values drop the decimal, and zero carries no plus sign.
    for (const Row& row : {Row{2.5, "+2.5 dB"}, Row{3.0, "+3 dB"}, Row{0.0, "0 dB"}, Row{2.96, "+3 dB"},
                           Row{7.0, "+6 dB"}, Row{-1.0, "0 dB"}})
        EXPECT_EQ(EqualizerHeader::fixedGainText(row.db), QString::fromLatin1(row.text)) << row.db;
    // The knob's 0 to 1 covers 6 dB in 12 half-decibel steps. 0.49 * 12 = 5.88 rounds to 6 steps,
    // or 3 dB; 0.05 gives 0.6 and so one step; 0.04 gives 0.48 and so none; 1.4 is clamped to the
    // end.
    EXPECT_EQ(EqualizerHeader::fixedGainFromKnob(0.49), 3.0);
    EXPECT_EQ(EqualizerHeader::fixedGainFromKnob(0.05), 0.5);
    EXPECT_EQ(EqualizerHeader::fixedGainFromKnob(0.04), 0.0);
    EXPECT_EQ(EqualizerHeader::fixedGainFromKnob(1.4), 6.0);
}

TEST(EqualizerHeader, CaptionsShortenBelow1080Pixels) {
    EqualizerHeader header({});
    header.resize(1079, EqualizerHeader::kHeight);
    header.show();
    // Delivers the pending resize and layout events, so the captions are read after the header has
    // reacted to its width.
    QCoreApplication::processEvents();
    EXPECT_EQ(header.fixedGainKnob()->caption(), QStringLiteral("GAIN"));
    EXPECT_EQ(header.dynamicEqToggle()->params().label, QStringLiteral("DYN"));
    EXPECT_EQ(header.dynamicEqKnob()->caption(), QStringLiteral("DYN"));
    EXPECT_EQ(header.compressorKnob()->caption(), QStringLiteral("CMP"));
    EXPECT_EQ(header.fxButton()->label(), QStringLiteral("FX"));
    EXPECT_EQ(header.compressorToggle()->params().label, QStringLiteral("COMP")) << "others keep theirs";
    // 1080 itself already counts as wide; the short captions end at 1079.
    header.resize(1080, EqualizerHeader::kHeight);
    QCoreApplication::processEvents();
    EXPECT_EQ(header.fixedGainKnob()->caption(), QStringLiteral("GAIN dB"));
    EXPECT_EQ(header.dynamicEqToggle()->params().label, QStringLiteral("DYNAMIC EQ"));
    EXPECT_EQ(header.dynamicEqKnob()->caption(), QStringLiteral("DYN AMOUNT"));
    EXPECT_EQ(header.compressorKnob()->caption(), QStringLiteral("COMP AMOUNT"));
    EXPECT_EQ(header.fxButton()->label(), QStringLiteral("TORVELINA FX"));
}

TEST(EqualizerHeader, WhileCapabilitiesAreUnknownKnobsAreFadedAndDeafButAnOnSwitchGoesOff) {
    L10n::sync(lookupAppLocalizations(u"en").value());
    // Both lists are declared before the header, whose callbacks refer to them, so they are
    // destroyed after it.
    std::vector<bool> dynamicEq;
    std::vector<double> previews;
    EqualizerHeader::Actions actions;
    actions.onDynamicEqChanged = [&](bool on) { dynamicEq.push_back(on); };
    actions.onFixedGainPreview = [&](double db) { previews.push_back(db); };
    EqualizerHeader header(actions);
    header.resize(1400, EqualizerHeader::kHeight);
    header.show();
    EqEffectValues effects;
    effects.isDynamicEqEnabled = true;
    effects.isFixedGainEnabled = true;
    // The drag further down starts from this gain, so zero makes the distance dragged equal to the
    // knob's final value.
    effects.fixedGainDb = 0.0;
    EqualizerHeader::Inputs inputs;
    inputs.eq = stateWith(effects, {.isLoading = false});
    inputs.nativeAvailable = false;
    header.present(inputs);
    // 0.18 marks a control that the engine does not offer, whether its switch is on or off; 0.28
    // further down marks one that is offered but off.
    for (CaptionedKnob* knob : {header.fixedGainKnob(), header.dynamicEqKnob(), header.compressorKnob()}) {
        EXPECT_EQ(knob->opacity(), 0.18) << knob->objectName().toStdString();
        EXPECT_FALSE(knob->operable());
        EXPECT_TRUE(knob->knob()->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    EXPECT_EQ(header.fixedGainToggle()->toolTip(), QStringLiteral("Fixed gain is unavailable in this build"));
    EXPECT_EQ(header.dynamicEqToggle()->toolTip(), QStringLiteral("Dynamic EQ is unavailable in this build"));
    EXPECT_EQ(header.compressorToggle()->toolTip(),
              QStringLiteral("Compressor is unavailable in this build"));
    EXPECT_FALSE(header.compressorToggle()->isEnabled()) << "off and unavailable: cannot be switched on";
    EXPECT_TRUE(header.dynamicEqToggle()->isEnabled()) << "on: can still be switched off";
    // The stored switch is on, yet the button is not lit, since the engine does not offer the
    // effect. A click still asks for off, not on, and the header passes that request to its
    // callback.
    EXPECT_FALSE(header.dynamicEqToggle()->lit());
    header.dynamicEqToggle()->click();
    EXPECT_EQ(dynamicEq, std::vector<bool>{false});

    inputs.nativeAvailable = true;
    header.present(inputs);
    EXPECT_EQ(header.fixedGainKnob()->opacity(), 1.0);
    EXPECT_TRUE(header.fixedGainKnob()->operable());
    EXPECT_EQ(header.compressorKnob()->opacity(), 0.28) << "available but off";
    // Dragging up lowers y, and 180 pixels are the knob's full travel, so a move of 0.49 * 180 =
    // 88.2 pixels takes it from 0 to 0.49.
    header.fixedGainKnob()->knob()->beginDrag(100);
    header.fixedGainKnob()->knob()->dragTo(100 - 0.49 * 180);
    EXPECT_EQ(previews, std::vector<double>{3.0}) << "from 0 up to 0.49: 5.88 half-decibels round to 6";
}

TEST(EqualizerHeader, ResetWaitsForTheApplicationAndTheVolumeKnobOnlyShowsInFullscreen) {
    EqualizerHeader header({});
    header.resize(1400, EqualizerHeader::kHeight);
    header.show();
    EqualizerHeader::Inputs inputs;
    inputs.eq = stateWith({}, {.isLoading = false, .isApplying = true});
    header.present(inputs);
    EXPECT_FALSE(header.resetButton()->isEnabled());
    EXPECT_FALSE(header.letterToggle()->isEnabled());
    EXPECT_TRUE(header.volumeKnob()->isHidden());
    inputs.eq = stateWith({}, {.isLoading = false});
    inputs.isEqFullscreen = true;
    inputs.playerVolume = 0.437;
    header.present(inputs);
    EXPECT_TRUE(header.resetButton()->isEnabled());
    EXPECT_FALSE(header.volumeKnob()->isHidden());
    // The volume is shown as a rounded percentage: 0.437 is 43.7, which becomes 44.
    EXPECT_EQ(header.volumeKnob()->knob()->params().valueText, QStringLiteral("44%"));
    EXPECT_EQ(header.fullscreenButton()->toolTip(), QStringLiteral("Back to windowed mode (Esc)"));
}

TEST(EqualizerHeader, AHeaderTooNarrowForItsControlsScalesThemDownAsOne) {
    EqualizerHeader header({});
    header.resize(700, EqualizerHeader::kHeight);
    header.show();
    QCoreApplication::processEvents();
    ScaledControlRow* group = header.controlGroup();
    EXPECT_LT(group->scale(), 1.0);
    // The scaling must be enough for the contents to fit, so the FX button's right edge may not
    // pass the group's width.
    EXPECT_LE(header.fxButton()->geometry().right(), group->width());
    EXPECT_EQ(header.panelButton()->height(), 48) << "PANEL keeps its size";
    header.resize(2400, EqualizerHeader::kHeight);
    QCoreApplication::processEvents();
    EXPECT_EQ(group->scale(), 1.0) << "never scaled up";
}

}  // namespace
}  // namespace torvelina
