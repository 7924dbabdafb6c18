// The player's hearing contour in the equalizer's plans: its bands as peaks after the document's
// sections, the headroom it takes, and both output paths playing it whether or not the document
// is on.

#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/eq/domain/eq_plan_compiler.h"

#include "eq_test_documents.h"
#include "support/eq_controller_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using namespace eq_test;

// A combined preference curve as the hearing test leaves it: 12 kHz at 0 dB plays nothing.
const std::map<int, double> kHearingContour{{125, -1.5}, {250, -1.5}, {500, -1.5}, {1000, -1.5},
                                     {2000, -0.5}, {4000, 2.0},  {8000, 2.0}, {12000, 0.0}};

// Compiles the document alone at 48 kHz, so that each test has a plan without the contour to
// compare against.
EqPlan hearingPlanOf(const EqDocument& document) { return EqPlanCompiler().compile(document, 48000.0).value(); }

// Adds up the decibels of the contour's own sections, picked out by their id prefix. Sections run
// one after another, so their gains multiply and their decibels add. The sum is worked out from
// the coefficients, independently of the response stored in the plan.
double hearingContourDbAt(const EqPlan& heard, double frequencyHz) {
    double db = 0.0;
    for (const EqPlanSection& section : heard.sections)
        if (section.id.startsWith(QLatin1String("hearing_")))
            db += section.coefficients.magnitudeDb(frequencyHz, heard.sampleRate);
    return db;
}

TEST(HearingContourPlan, TheBandsBecomePeaksAfterThePlansOwnSections) {
    const EqPlan plan = hearingPlanOf(parametric({node(QStringLiteral("fluid_1"), 1000, 1)}));
    const EqPlan heard = EqPlanCompiler().withHearingContour(plan, kHearingContour).value();

    // One section of the document plus seven of the contour's eight bands; the 12 kHz band at 0 dB
    // gets none.
    ASSERT_EQ(heard.sections.size(), 8);
    EXPECT_EQ(heard.sections.first(), plan.sections.first());
    // A std::map iterates in ascending order, so frequencies[i] belongs to section i + 1. That
    // pairing holds because the silent band is the last one; a silent band in the middle would
    // shift the sections after it.
    QList<double> frequencies;
    for (const auto& [hz, db] : kHearingContour) frequencies.append(hz);
    for (qsizetype i = 0; i < 7; ++i) {
        const EqPlanSection& section = heard.sections[i + 1];
        const int hz = int(frequencies[i]);
        EXPECT_EQ(section.id, QStringLiteral("hearing_") + QString::number(hz));
        EXPECT_EQ(section.band.type, audio::ParametricEqFilterType::peak);
        EXPECT_EQ(section.band.gainDb, kHearingContour.at(hz));
        // The Q of a graphic band among all the contour's frequencies, the silent one included.
        EXPECT_DOUBLE_EQ(section.band.quality, EqFrequencySets::qualityAt(frequencies, i)) << hz;
    }
    // The bounds are loose because neighbouring peaks overlap: at 4 kHz the band's own 2 dB is
    // joined by the skirts of the -0.5 dB band below it and the 2 dB band above it.
    EXPECT_GT(hearingContourDbAt(heard, 4000.0), 1.5);
    EXPECT_LT(hearingContourDbAt(heard, 300.0), -1.0);

    // The response shows the contour; the limiter catches its boost, so the preamp stays.
    ASSERT_EQ(heard.response.size(), plan.response.size());
    // Samples every 97th point. Both gains rise by the same amount, which is only possible when
    // the preamp is left as it was.
    for (qsizetype i = 0; i < heard.response.size(); i += 97) {
        const double added = hearingContourDbAt(heard, plan.response[i].frequencyHz);
        EXPECT_NEAR(heard.response[i].eqGainDb, plan.response[i].eqGainDb + added, 1e-9);
        EXPECT_NEAR(heard.response[i].outputGainDb, plan.response[i].outputGainDb + added, 1e-9);
    }
    EXPECT_EQ(heard.preampDb, plan.preampDb);
    EXPECT_GT(heard.maximumBoostDb, plan.maximumBoostDb);
    // The id names the contour as well as the plan, so two contours over the same plan get
    // different ids and can be told apart.
    EXPECT_TRUE(heard.id.startsWith(plan.id + QStringLiteral("-hearing-"))) << heard.id.toStdString();
    EXPECT_NE(EqPlanCompiler().withHearingContour(plan, {{4000, 1.0}}).value().id, heard.id);
}

// With the limiter off, the preamp drops by exactly as much as the maximum boost rises. The
// document only cuts, by 3 dB at 1 kHz, so the rise comes from the contour's 2 dB bands at 4 and 8
// kHz.
TEST(HearingContourPlan, WithoutALimiterThePreampMakesRoomForTheContoursBoost) {
    const EqPlan plan = hearingPlanOf(parametric({node(QStringLiteral("fluid_1"), 1000, -3)}, EqMode::parametric24,
                                          EqLimiterPolicy::off));
    const EqPlan heard = EqPlanCompiler().withHearingContour(plan, kHearingContour).value();
    const double added = heard.maximumBoostDb - plan.maximumBoostDb;
    EXPECT_GT(added, 1.5);
    EXPECT_NEAR(heard.preampDb, plan.preampDb - added, 1e-12);
    // The linear preamp has to move together with the decibel one; -2 dB, for example, is about
    // 0.794.
    EXPECT_NEAR(heard.preampLinear, std::pow(10.0, heard.preampDb / 20.0), 1e-12);
    EXPECT_NEAR(heard.response[300].outputGainDb - heard.response[300].eqGainDb, heard.preampDb, 1e-9);
}

TEST(HearingContourPlan, AFlatContourLeavesThePlanAndABadOneIsRefused) {
    const EqPlan plan = hearingPlanOf(parametric({node(QStringLiteral("fluid_1"), 1000, 3)}));
    const EqPlanCompiler compiler;
    // The whole plan is compared, id included, so a contour with nothing to play must not even add
    // its suffix to the id.
    EXPECT_EQ(compiler.withHearingContour(plan, {}).value(), plan);
    EXPECT_EQ(compiler.withHearingContour(plan, {{1000, 0.0}, {4000, 0.0}}).value(), plan);

    std::map<int, double> nine;
    for (int hz : {63, 125, 250, 500, 1000, 2000, 4000, 8000, 12000}) nine[hz] = 1.0;
    // The refused contours are one band more than the eight accepted above, a frequency of 5 Hz,
    // one of 30 kHz, which is above half the plan's 48 kHz rate, and a gain that is not a number.
    const std::map<int, double> refused[] = {
        nine, {{5, 1.0}}, {{30000, 1.0}}, {{1000, std::numeric_limits<double>::quiet_NaN()}}};
    for (const std::map<int, double>& contour : refused)
        EXPECT_FALSE(compiler.withHearingContour(plan, contour)) << contour.size() << " bands";
}

TEST(EqControllerHearingContour, BothPathsPlayTheContourWhetherOrNotTheDocumentIsOn) {
    ControllerRig rig;
    rig.start();  // the first start's document is off
    ASSERT_FALSE(rig.state().document().enabled());

    rig.hearingContour.add(kHearingContour);
    ASSERT_EQ(rig.mediaPlayer->calls.size(), 2u);
    // This and the native plan below are references into the rig, so they are read before the next
    // step changes what the rig holds; later checks fetch them anew.
    const FakeMediaPlayerFilter::Call& filtered = rig.mediaPlayer->calls.back();
    EXPECT_TRUE(filtered.filter.contains(QStringLiteral("equalizer=f=4000:t=q:w=")))
        << filtered.filter.toStdString();
    EXPECT_EQ(filtered.filter.count(QStringLiteral("equalizer=")), 7);
    const EqPlan& native = rig.engine->lastInputs().plan;
    ASSERT_EQ(native.sections.size(), 7);
    EXPECT_EQ(native.sections.first().id, QStringLiteral("hearing_125"));
    // The media player has no limiter: it makes room for the boost itself.
    EXPECT_NEAR(filtered.gainDb, -native.maximumBoostDb, 1e-9);
    EXPECT_LT(filtered.gainDb, -1.5);
    ASSERT_TRUE(rig.state().appliedPlan());
    EXPECT_TRUE(rig.state().appliedPlan()->sections.isEmpty()) << "the screens show the document's curve";

    // With the document on, its own peak plays first and the contour after it.
    rig.run(rig.controller->applyUserPreset(parametric({node(QStringLiteral("fluid_1"), 1000, 3)})));
    rig.run(rig.controller->setEnabled(true));
    EXPECT_TRUE(rig.mediaPlayer->calls.back().filter.startsWith(QStringLiteral("lavfi=[equalizer=f=1000:t=q:w=1:g=3,")))
        << rig.mediaPlayer->calls.back().filter.toStdString();
    EXPECT_EQ(rig.engine->lastInputs().plan.sections.size(), 8);

    // Switched off: the document alone again, and nothing repeats for the same bands.
    rig.hearingContour.add({});
    EXPECT_EQ(rig.mediaPlayer->calls.back().filter.count(QStringLiteral("equalizer=")), 1);
    EXPECT_EQ(rig.engine->lastInputs().plan.sections.size(), 1);
    // Counted after the contour has been cleared, so a second empty contour must leave the number
    // of calls as it is.
    const std::size_t calls = rig.mediaPlayer->calls.size();
    rig.hearingContour.add({});
    EXPECT_EQ(rig.mediaPlayer->calls.size(), calls);
}

TEST(EqControllerHearingContour, AContourThatArrivesWhileTheDocumentLoadsIsPlayedWithIt) {
    ControllerRig rig;
    // The stored document takes 100 ms of the rig's clock to read, and the start does not wait for
    // it, so the contour below arrives first and must be kept until the load ends.
    rig.documents->script("readIfExists", {.delay = 100ms});
    rig.start(/*waitForLoad=*/false);
    rig.hearingContour.add(kHearingContour);
    EXPECT_TRUE(rig.mediaPlayer->calls.empty()) << "nothing plays before the stored document is read";
    rig.clock.advance(100ms);
    rig.run(rig.controller->loaded());
    ASSERT_FALSE(rig.mediaPlayer->calls.empty());
    // Seven filters and seven sections are the contour's alone, since the document a first start
    // gives is off.
    EXPECT_EQ(rig.mediaPlayer->calls.back().filter.count(QStringLiteral("equalizer=")), 7);
    EXPECT_EQ(rig.engine->lastInputs().plan.sections.size(), 7);
}

}  // namespace
