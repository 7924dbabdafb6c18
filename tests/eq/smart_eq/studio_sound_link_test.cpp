// The studio reaches the equalizer that plays: each change of bass, crystal and reverb leaves the
// desktop equalizer with the same switch, amount, space and length, and each curve set on a
// surface with the same switch, name and curve; the curve loaded at start-up is only kept.

#include "app/features/eq/domain/eq_layers.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/smart_eq/presentation/providers/heard_smart_eq_engine.h"
#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"
#include "app/features/eq/presentation/widgets/crystal_spectrum.h"
#include "app/features/smart_eq/presentation/pages/studio_envelope_ticker.h"

#include "eq/smart_eq/studio_page_support.h"
#include "eq/support/eq_controller_rig.h"
#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;

TEST(StudioSoundLinkTest, StudioChangesLeaveTheDesktopEqualizerWithTheSameEffects) {
    eq_test::ControllerRig rig;
    rig.start();
    std::shared_ptr<EqController> desktop = rig.controller;
    // The provider hands out the rig's own controller, so what the link changes can be read back
    // through rig.state(). With a separate controller the checks would look at an equalizer nobody
    // touched.
    ProviderContainer container({eqProvider.overrideWith([desktop](Ref&) { return desktop; })});
    DesktopEqSoundLink link(&container);

    // The reverb is passed as one value of switch, space, amount and length, and the switch is
    // turned off below with the other three unchanged.
    EXPECT_TRUE(rig.run(link.reverb({true, ReverbPreset::stadium, 0.8, ReverbDecay::cathedral})).ok());
    EXPECT_TRUE(rig.state().isReverbEnabled());
    EXPECT_EQ(rig.state().reverbPreset(), ReverbPreset::stadium);
    EXPECT_EQ(rig.state().reverbDecay(), ReverbDecay::cathedral);
    EXPECT_DOUBLE_EQ(rig.state().reverbAmount(), 0.8);

    EXPECT_TRUE(rig.run(link.bass(true, 0.6)).ok());
    EXPECT_TRUE(rig.state().isBassEnabled());
    EXPECT_DOUBLE_EQ(rig.state().effects().bassAmount, 0.6);
    EXPECT_TRUE(rig.run(link.crystal(true, 0.3)).ok());
    EXPECT_TRUE(rig.state().effects().isCrystalEnabled);
    EXPECT_DOUBLE_EQ(rig.state().effects().crystalAmount, 0.3);

    // Switching off still passes the amount. It has to survive in the desktop's state, so that
    // switching on again finds the same strength.
    EXPECT_TRUE(rig.run(link.bass(false, 0.6)).ok());
    EXPECT_FALSE(rig.state().isBassEnabled());
    EXPECT_DOUBLE_EQ(rig.state().effects().bassAmount, 0.6) << "off keeps the amount";
    EXPECT_TRUE(rig.run(link.reverb({false, ReverbPreset::stadium, 0.8, ReverbDecay::cathedral})).ok());
    EXPECT_FALSE(rig.state().isReverbEnabled());
}

// Builds the same audible curve in either family, a single 6 dB rise at 1 kHz, so that one set of
// checks fits every mode the tests pass in.
eq::EqDocument studioDocument(eq::EqMode mode, bool enabled) {
    eq::EqDocument flat = eq::EqDocument::flat(mode, QStringLiteral("Studio curve"), QStringLiteral("studio"));
    if (eq::familyOf(mode) == eq::EqFamily::graphic) {
        QList<eq::EqPoint> points = flat.graphicPoints();
        // The exact comparison finds the band because 1000.0 is represented exactly. A graphic
        // mode without a band at precisely 1000 Hz would get a flat curve here, and the 6 dB check
        // would fail for it.
        for (eq::EqPoint& point : points)
            if (point.frequencyHz == 1000.0) point.gainDb = 6.0;
        return flat.copyWith({.enabled = enabled, .graphicPoints = points});
    }
    return flat.copyWith({.enabled = enabled,
                          .parametricNodes = QList<eq::EqParametricNode>{
                              {QStringLiteral("fluid_1"), eq::EqFilterType::peak, 1000.0, 6.0, 1.0, 1.0, true}}});
}

TEST(StudioSoundLinkTest, ASurfacesCurveLeavesTheDesktopEqualizerWithTheSameSwitchNameAndCurve) {
    eq_test::ControllerRig rig;
    rig.start();
    std::shared_ptr<EqController> desktop = rig.controller;
    ProviderContainer container({eqProvider.overrideWith([desktop](Ref&) { return desktop; })});
    DesktopEqSoundLink link(&container);
    // The three curves go through one link in turn, each replacing the one before. The parametric
    // curve comes first, and the two graphic ones have to be turned into nodes, as the desktop
    // holds a parametric document.
    for (const eq::EqMode mode : {eq::EqMode::parametric24, eq::EqMode::graphic15, eq::EqMode::graphic31}) {
        EXPECT_TRUE(rig.run(link.document(studioDocument(mode, true))).ok()) << eq::nameOf(mode).toStdString();
        const eq::EqDocument& heard = rig.state().document();
        EXPECT_TRUE(heard.enabled());
        EXPECT_EQ(heard.name(), QStringLiteral("Studio curve"));
        EXPECT_EQ(heard.mode(), eq::EqMode::parametric24) << "the desktop keeps its own mode";
        // Compares by sound, not by node: the gain of all nodes together is worked out at one
        // frequency for a 48 kHz sample rate. The number and shape of the converted nodes may
        // therefore change freely.
        const auto at = [&heard](double hz) { return eq::EqLayers::gainDbAt(heard.parametricNodes(), hz, 48000.0); };
        // The half decibel of tolerance leaves room for the conversion from bands to nodes.
        EXPECT_NEAR(at(1000), 6.0, 0.5) << eq::nameOf(mode).toStdString();
        // 100 Hz lies more than three octaves below the rise, so a gain there would mean the curve
        // was widened, shifted or added to an earlier one.
        EXPECT_NEAR(at(100), 0.0, 0.5) << eq::nameOf(mode).toStdString();
    }
    EXPECT_TRUE(rig.run(link.document(studioDocument(eq::EqMode::graphic15, false))).ok());
    EXPECT_FALSE(rig.state().document().enabled()) << "a switched-off surface is heard flat";
}

// A curve handed over while the equalizer is still switching on for an earlier one wins: the
// earlier one, resuming last, does not land its stale curve on top.
TEST(StudioSoundLinkTest, TheNewestCurveWinsOverOneStillWaitingForTheEqualizerToSwitchOn) {
    eq_test::ControllerRig rig;
    rig.start();
    // The equalizer has to be off at the start. If it were on, the first curve would have no
    // switching to wait for and the two could not overlap.
    rig.run(rig.controller->setEnabled(false));
    std::shared_ptr<EqController> desktop = rig.controller;
    ProviderContainer container({eqProvider.overrideWith([desktop](Ref&) { return desktop; })});
    DesktopEqSoundLink link(&container);
    rig.mediaPlayer->script("setAudioFilter", {.delay = 300ms});  // switching on is slow

    eq::EqDocument older = studioDocument(eq::EqMode::parametric24, true);
    // Made from the older document before that one is moved away below. It cuts 6 dB at 100 Hz
    // where the older curve raises 1 kHz by 6 dB, so a leftover of the older curve shows at a
    // frequency the newer one leaves alone.
    const eq::EqDocument newer = older.copyWith(
        {.name = QStringLiteral("Newer curve"),
         .parametricNodes = QList<eq::EqParametricNode>{
             {QStringLiteral("fluid_1"), eq::EqFilterType::peak, 100.0, -6.0, 1.0, 1.0, true}}});
    // The probe starts the task and lets the test see whether it has finished, without blocking on
    // it. Waiting for the result here would rule out handing over a second curve in the meantime.
    auto first = playback_testing::probe(link.document(std::move(older)));
    ASSERT_FALSE(first->done) << "the first curve waits for the equalizer to switch on";
    auto second = playback_testing::probe(link.document(newer));
    // Time is moved in two steps of 300 ms, so that a delayed call started during the first step
    // also gets its full wait.
    rig.clock.advance(300ms);
    rig.clock.advance(300ms);
    ASSERT_TRUE(first->done && second->done);
    // Both calls report success, even the one whose curve was overtaken: being replaced by a newer
    // curve is not an error for the caller.
    EXPECT_TRUE(first->value->ok());
    EXPECT_TRUE(second->value->ok());

    const eq::EqDocument& heard = rig.state().document();
    EXPECT_TRUE(heard.enabled());
    EXPECT_EQ(heard.name(), QStringLiteral("Newer curve"));
    const auto at = [&heard](double hz) { return eq::EqLayers::gainDbAt(heard.parametricNodes(), hz, 48000.0); };
    EXPECT_NEAR(at(100), -6.0, 0.5);
    EXPECT_NEAR(at(1000), 0.0, 0.5) << "the older curve does not come back";
    // back() on an empty list is undefined, so the test has to stop here if nothing was saved.
    ASSERT_FALSE(rig.documents->saves.empty());
    EXPECT_EQ(rig.documents->saves.back(), heard) << "and the newest is what is stored";
}

// The desktop equalizer of a started rig behind a link, with the engine's state reply if any.
struct HeardEngine {
    // A null report adds no state at all, which is how the tests describe a closed engine.
    explicit HeardEngine(std::shared_ptr<native_audio::DynamicAudioState> reported) {
        rig.start();
        if (reported) rig.engine->states.add(std::move(reported));
    }
    // The order of the members is needed: the container's lambda reaches into the rig, and the
    // link holds a pointer to the container. Destruction runs the other way round, link first and
    // rig last.
    eq_test::ControllerRig rig;
    // The lambda looks the controller up when it is called, because the container is built before
    // the constructor's body has started the rig. It captures this, so a HeardEngine has to stay
    // where it was built and must not be copied or moved.
    ProviderContainer container{{eqProvider.overrideWith(
        [this](Ref&) -> std::shared_ptr<EqController> { return rig.controller; })}};
    DesktopEqSoundLink link{&container};
};

// With no USB DAC to answer, the studio's ticker shows the spectrum of what plays: the engine's
// analysed bins reach its frame, and the crystal light field's samples with crystal on; an engine
// that is closed, paused, not loaded or has analysed nothing yet leaves the frame empty.
TEST(StudioSoundLinkTest, TheStudioTickerShowsTheSpectrumOfWhatPlays) {
    QList<double> bins(192, 0.0);
    // The values repeat as 0.2, 0.45, 0.7. They are above zero, so the light has a level, and
    // uneven, so bins that arrive shifted or smoothed do not compare equal.
    for (qsizetype i = 0; i < bins.size(); ++i) bins[i] = 0.2 + 0.5 * double(i % 3) / 2.0;
    struct Case {
        const char* what;
        bool reported, loaded, playing;
        qint64 windows;
        bool shown;
    };
    // Each case that shows nothing fails a condition of its own. Paused and not loaded both carry
    // four analysed windows, so it is the playing or loaded flag that empties the frame and not a
    // lack of data.
    for (const Case& c : {Case{"playing", true, true, true, 1, true}, Case{"closed", false, false, false, 0, false},
                          Case{"paused", true, true, false, 4, false},
                          Case{"nothing analysed yet", true, true, true, 0, false},
                          Case{"not loaded", true, false, true, 4, false}}) {
        for (const bool crystal : {false, true}) {
            HeardEngine heard(c.reported ? smart_eq_testing::engineReport(c.loaded, c.playing, c.windows, bins) : nullptr);
            DesktopEqSoundLink& link = heard.link;
            ManualClock clock;
            // The spectrum poll answers with nothing, as it does without a USB DAC, which leaves
            // the heard spectrum as the ticker's only source.
            StudioEnvelopeTicker ticker({.mode = [] { return EqVisualMode::full; },
                                         .volume = [] { return 1.0; },
                                         .pollSpectrum = [] { return std::optional<QList<double>>(); },
                                         .heardSpectrum = [&link] { return link.spectrum(); },
                                         .pointersDown = [] { return 0; },
                                         .crystalOn = [crystal] { return crystal; }},
                                        clock);
            // The test moves the clock and calls tick itself, so exactly one step of 16 ms is
            // examined and no real timer is involved.
            clock.advance(16ms);
            ticker.tick();
            const EnvelopeFrame& frame = ticker.frame();
            if (!c.shown) {
                EXPECT_EQ(frame, EnvelopeFrame{}) << c.what;
                // The frame counter stays at zero as well: an empty result is not counted as a
                // frame.
                EXPECT_EQ(ticker.frames(), 0) << c.what;
                continue;
            }
            // Stops the test before the optional is dereferenced on the next line.
            ASSERT_TRUE(frame.spectrum) << c.what;
            EXPECT_EQ(*frame.spectrum, bins);
            EXPECT_EQ(frame.fallingSpectrum, bins) << "the bars stand at the bins";
            EXPECT_GT(frame.levelLight.level, 0.0);
            // With crystal off the samples are left out altogether and not filled with zeros.
            EXPECT_EQ(frame.crystalSpectrum.size(), crystal ? kCrystalBandCount : 0) << "crystal " << crystal;
            if (crystal) {
                EXPECT_GT(frame.crystalLight.level, 0.0);
            }
        }
    }
}

// With no USB DAC to answer, the meter rail reads the levels of what plays: the engine's channel
// peaks and RMS levels reach the ticker on its polls, even with the visuals off and whether the
// spectrum is analysed or not; an engine that is closed, paused or not loaded leaves the rail
// without a reading.
TEST(StudioSoundLinkTest, TheStudioTickerReadsTheLevelsOfWhatPlays) {
    const QList<double> bins(192, 0.5);
    struct Case {
        const char* what;
        bool reported, loaded, playing;
        qint64 windows;
        std::optional<DspTelemetryFrame> expected;
    };
    // These levels are not passed to engineReport, which fills in the same numbers by itself. A
    // change to the levels there has to be repeated here.
    const DspTelemetryFrame live{.peakL = 0.8, .peakR = 0.4, .rmsL = 0.3, .rmsR = 0.2};
    // Zero analysed windows still give a reading here, unlike in the spectrum test, because the
    // levels do not depend on the analysis. Only loaded and playing decide.
    for (const Case& c : {Case{"playing", true, true, true, 2, live},
                          Case{"playing, nothing analysed yet", true, true, true, 0, live},
                          Case{"closed", false, false, false, 0, std::nullopt},
                          Case{"paused", true, true, false, 2, std::nullopt},
                          Case{"not loaded", true, false, true, 2, std::nullopt}}) {
        for (const EqVisualMode mode : {EqVisualMode::full, EqVisualMode::off}) {
            HeardEngine heard(c.reported ? smart_eq_testing::engineReport(c.loaded, c.playing, c.windows, bins) : nullptr);
            DesktopEqSoundLink& link = heard.link;
            ManualClock clock;
            // The telemetry poll answers with nothing, so a reading can come only from the heard
            // levels.
            StudioEnvelopeTicker ticker({.mode = [mode] { return mode; },
                                         .volume = [] { return 1.0; },
                                         .pointersDown = [] { return 0; },
                                         .pollTelemetry = [] { return std::optional<DspTelemetryFrame>(); },
                                         .heardLevels = [&link] { return link.levels(); }},
                                        clock);
            int changes = 0;
            QObject::connect(&ticker, &StudioEnvelopeTicker::telemetryChanged, [&changes] { ++changes; });
            clock.advance(16ms);
            ticker.tick();
            EXPECT_EQ(ticker.telemetry(), c.expected) << c.what;
            // An engine without a reading causes no signal either: going from no reading to no
            // reading is not a change.
            EXPECT_EQ(changes, c.expected ? 1 : 0) << c.what;
            // Two more ticks, one at the same clock time and one 16 ms later, give the ticker the
            // chance to read the same levels again. The count must not move.
            ticker.tick();
            clock.advance(16ms);
            ticker.tick();
            EXPECT_EQ(changes, c.expected ? 1 : 0) << c.what << ": an unchanged reading is not published again";
        }
    }
}

// The USB DAC channel's reading, where it answers, goes before the levels heard from the engine.
TEST(StudioSoundLinkTest, TheChannelsLevelReadingGoesBeforeTheHeardOne) {
    // The lambda below captures this variable by reference, so resetting it in the middle of the
    // test makes the channel fall silent for the same ticker. The readings differ in each level,
    // so the source of a result is plain.
    std::optional<DspTelemetryFrame> channel = DspTelemetryFrame{.isDspSource = true, .peakL = 0.9, .peakR = 0.9};
    const DspTelemetryFrame heard{.peakL = 0.2, .peakR = 0.3};
    ManualClock clock;
    StudioEnvelopeTicker ticker({.pointersDown = [] { return 0; },
                                 .pollTelemetry = [&] { return channel; },
                                 .heardLevels = [&] { return std::optional<DspTelemetryFrame>(heard); }},
                                clock);
    ticker.tick();
    EXPECT_EQ(ticker.telemetry(), channel);
    channel.reset();
    // Two ticks, as the switch to the heard levels is not required to happen on the very first
    // tick after the channel stops answering.
    ticker.tick();
    ticker.tick();
    EXPECT_EQ(ticker.telemetry(), heard);
}

// Opening the studio asks the equalizer that plays for its analysis of what plays.
TEST(StudioSoundLinkTest, AskingForTheSpectrumAsksTheEngineToAnalyseWhatPlays) {
    eq_test::ControllerRig rig;
    rig.start();
    std::shared_ptr<EqController> desktop = rig.controller;
    ProviderContainer container({eqProvider.overrideWith([desktop](Ref&) { return desktop; })});
    DesktopEqSoundLink link(&container);
    // Starting the rig may already have made calls to the engine, so only the growth from here on
    // is checked: one call and no more.
    const std::size_t before = rig.engine->calls.size();
    link.askForSpectrum();
    ASSERT_EQ(rig.engine->calls.size(), before + 1);
    EXPECT_EQ(rig.engine->calls.back().method, "enableWindowsSpectrumAnalyzer");
}

// Stands in for the desktop equalizer. Effects are answered with success and dropped, while
// documents are kept in the order they arrive.
class RecordingLink final : public StudioSoundLink {
public:
    QCoro::Task<Result<void>> bass(bool, double) override { co_return {}; }
    QCoro::Task<Result<void>> crystal(bool, double) override { co_return {}; }
    QCoro::Task<Result<void>> reverb(ReverbState) override { co_return {}; }
    // The document is taken by value, so the coroutine owns its copy and the caller's may end
    // before the task does.
    QCoro::Task<Result<void>> document(eq::EqDocument document) override {
        documents.append(std::move(document));
        co_return {};
    }
    QList<eq::EqDocument> documents;
};

TEST(HeardSmartEqEngineTest, TheLoadedCurveIsOnlyKeptAndEveryEditIsHeard) {
    auto link = std::make_shared<RecordingLink>();
    HeardSmartEqEngine engine(link);
    const eq::EqDocument curve = studioDocument(eq::EqMode::parametric24, true);
    // The second argument tells an edit (true) from the curve loaded at start-up (false). With
    // false the document is stored in the engine but does not reach the link.
    EXPECT_TRUE(testing_support::runTask(engine.setParametricEqDocument(curve, false)).ok());
    EXPECT_TRUE(link->documents.isEmpty()) << "the start-up submission does not replace what plays";
    EXPECT_EQ(engine.kept().document(), curve);
    // The same curve is submitted again, so the flag alone makes the difference: being equal to
    // the kept curve does not stop an edit from being heard.
    EXPECT_TRUE(testing_support::runTask(engine.setParametricEqDocument(curve, true)).ok());
    ASSERT_EQ(link->documents.size(), 1);
    EXPECT_EQ(link->documents[0], curve);
    // A missing document is accepted and reported as success, yet it is not passed on, so the
    // earlier curve stays the last one the link was given.
    EXPECT_TRUE(testing_support::runTask(engine.setParametricEqDocument(std::nullopt, true)).ok());
    EXPECT_EQ(link->documents.size(), 1) << "no document, nothing to hear";
}

}  // namespace
