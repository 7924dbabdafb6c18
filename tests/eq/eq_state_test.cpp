// The live equalizer's state value: its value rules and the curves drawn from its document.

#include "app/features/eq/presentation/providers/eq_state.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/domain/parametric_eq_response.h"

#include "eq_test_documents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace torvelina;
using namespace torvelina::eq;

TEST(EqState, TheCurvesAreRebuiltOnlyWhenTheDocumentIsReplaced) {
    const EqState first = EqState::initial({});
    const EqState sameDocument = first.copyWith({.isApplying = true});
    // The addresses are compared, not the values: a copy that does not name a document shares the
    // same model object, so the curves are not computed again when, as here, just isApplying
    // changes.
    EXPECT_EQ(&sameDocument.visualModel(), &first.visualModel());
    const EqState equalDocument = first.copyWith({.document = first.document()});
    // Passing a document counts as a replacement even when it equals the old one. The model is
    // built anew at another address, yet the models and the states still compare equal by value.
    EXPECT_NE(&equalDocument.visualModel(), &first.visualModel());
    EXPECT_EQ(equalDocument.visualModel(), first.visualModel());
    EXPECT_EQ(equalDocument, first);
}

TEST(EqState, ValueRulesNormaliseAmountsAndKeepAFiniteFixedGain) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EqEffectValues odd;
    odd.dynamicEqAmount = nan;   // not finite: the middle
    odd.compressorAmount = 1.7;  // clamped
    odd.crystalAmount = nan;     // not finite: nothing
    odd.bassAmount = -0.4;       // clamped
    odd.reverbAmount = 2.0;      // clamped
    odd.fixedGainDb = 9.0;       // clamped
    const EqState initial = EqState::initial(odd);
    // The amounts range from 0 to 1, so 1.7 becomes 1.0 and -0.4 becomes 0.0, while the fixed gain
    // ends at 6 dB. NaN needs its own rule, since it compares false with both bounds and a plain
    // clamp would let it through.
    EXPECT_EQ(initial.dynamicEqAmount(), 0.5);
    EXPECT_EQ(initial.compressorAmount(), 1.0);
    EXPECT_EQ(initial.crystalAmount(), 0.0);
    EXPECT_EQ(initial.bassAmount(), 0.0);
    EXPECT_EQ(initial.reverbAmount(), 1.0);
    EXPECT_EQ(initial.fixedGainDb(), 6.0);
    EXPECT_TRUE(initial.isLoading());

    EqEffectValues notFinite = initial.effects();
    notFinite.fixedGainDb = std::numeric_limits<double>::infinity();
    EXPECT_EQ(initial.copyWith({.effects = notFinite}).fixedGainDb(), 6.0) << "the old gain is kept";
}

TEST(EqState, AnExplicitlyEmptyErrorOrReportClearsIt) {
    auto report = std::make_shared<native_audio::DynamicAudioState>();
    report->sampleRateHz = 44100;
    // errorMessage is an optional inside an optional: the outer one says whether the field
    // changes, the inner one holds the new text.
    const EqState s = EqState::initial({}).copyWith(
        {.dynamicAudioState = report,
         .errorMessage = std::make_optional(std::make_optional(QStringLiteral("x")))});
    EXPECT_EQ(s.sampleRateHz(), 44100.0);
    // An empty optional<QString> fills the outer optional with an empty inner one, which clears
    // the message; leaving the field out would keep it.
    const EqState cleared =
        s.copyWith({.dynamicAudioState = NativeState(), .errorMessage = std::optional<QString>()});
    EXPECT_EQ(cleared.dynamicAudioState(), nullptr);
    EXPECT_FALSE(cleared.errorMessage());
    // Without a report the rate falls back to 48000 Hz instead of keeping the 44100 last reported.
    EXPECT_EQ(cleared.sampleRateHz(), 48000.0);
}

TEST(EqVisualModel, NodeHeightsAreTheWholeCurveAtEachCorrection) {
    // A preset target and two corrections that overlap.
    const EqDocument document = eq_test::parametric({
        eq_test::node(QStringLiteral("builtin_rock_3"), 250, 4),
        eq_test::node(QStringLiteral("fluid_1"), 1000, 6),
        eq_test::node(QStringLiteral("fluid_2"), 1500, -3, EqFilterType::peak, 2.0),
    });
    const EqVisualModel model = EqVisualModel::of(document);
    ASSERT_EQ(model.correctionNodes.size(), 2);
    EXPECT_EQ(model.effectiveNodes.size(), 3);
    ASSERT_EQ(model.responsePoints.size(), 384);
    EXPECT_EQ(model.responsePoints.first().id, QStringLiteral("response_20.000"));
    EXPECT_EQ(model.responsePoints.last().id, QStringLiteral("response_20000.000"));
    // The expected heights come from the bands of all three nodes, not just the two corrections,
    // worked out at 48000 Hz.
    const QList<audio::ParametricEqBand> bands =
        EqLayers::effectiveBands(document.parametricNodes(), 48000.0);
    for (const EqParametricNode& node : model.correctionNodes)
        EXPECT_NEAR(model.nodeCurveGainDb.value(node.id),
                    ParametricEqResponse::gainDbAt(bands, node.frequencyHz, 48000.0), 1e-9)
            << node.id.toStdString();
    EXPECT_NE(model.nodeCurveGainDb.value(QStringLiteral("fluid_1")), 6.0) << "its neighbour counts too";
}

TEST(EqVisualModel, DocumentsWithoutCorrectionsDrawAFlatOrTargetCurveAndNoHeights) {
    const EqVisualModel preset = EqVisualModel::of(*EqBuiltinPresets::byId(QStringLiteral("builtin_rock")));
    EXPECT_TRUE(preset.correctionNodes.isEmpty());
    EXPECT_TRUE(preset.nodeCurveGainDb.isEmpty());
    // The 5 dB given to each graphic point does not reach this curve: without effective nodes all
    // 384 response points stay at 0 dB.
    const EqVisualModel graphic =
        EqVisualModel::of(eq_test::pointCurve(EqMode::graphic10, [](double, int) { return 5.0; }));
    EXPECT_TRUE(graphic.effectiveNodes.isEmpty());
    ASSERT_EQ(graphic.responsePoints.size(), 384);
    for (const EqPoint& p : graphic.responsePoints) EXPECT_EQ(p.gainDb, 0.0);
}

}  // namespace
