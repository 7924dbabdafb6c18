// The player page's equalizer card: what the engine confirms against what the user asked for,
// the header's words, the graph's geometry and curve, the levels that follow only a playing
// player, the fields that appear with their effects, the format chip, and the click that opens
// the equalizer.

#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/player/presentation/widgets/eq_monitor_graph.h"
#include "app/features/player/presentation/widgets/eq_monitor_header.h"
#include "app/features/player/presentation/widgets/eq_monitor_parts.h"
#include "app/features/player/presentation/widgets/eq_monitor_values.h"
#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"
#include "app/l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;

// Everything the edit leaves alone keeps its default. Unlike a request, this is the engine's side
// of the story, and loaded has to be set by the edit itself for the rest to count.
NativeState engine(void (*edit)(native_audio::DynamicAudioState&)) {
    auto state = std::make_shared<native_audio::DynamicAudioState>();
    edit(*state);
    return state;
}


// Switches on every effect with a non-zero amount but leaves dynamicState unset. Tests add an
// engine state afterwards, so any difference between QUEUED and a live reading comes from that
// state alone.
EqMonitorSelection everythingRequested() {
    EqMonitorSelection s;
    s.compressorRequested = s.crystalRequested = s.dynamicRequested = s.gravityRequested = s.reverbRequested = true;
    s.eqEnabled = true;
    s.fixedGainEnabled = true;
    s.fixedGainDb = 3.0;
    s.compressorAmount = s.crystalAmount = s.gravityAmount = s.reverbAmount = 0.6;
    return s;
}

// Joins label and value so that one comparison covers the wording, the number of entries and their
// order.
QStringList words(const QList<EqMonitorStatus>& statuses) {
    QStringList out;
    for (const EqMonitorStatus& s : statuses) out << s.label + QLatin1Char(' ') + s.value;
    return out;
}

TEST(EqMonitorValues, WithoutAnEngineStateEverySwitchedEffectIsQueued) {
    EqMonitorSelection eq = everythingRequested();
    // The second argument is the player's side: whether it plays, and its volume. A playing player
    // at full volume still gives a zero meter when there is no engine state.
    const EqMonitorView v = EqMonitorView::derive(eq, {true, 1.0});
    EXPECT_FALSE(v.loaded);
    EXPECT_FALSE(v.hasLiveSpectrum);
    EXPECT_EQ(v.meterLevel, 0.0);
    EXPECT_TRUE(v.visualSpectrum.isEmpty());
    const QList<EqMonitorStatus> statuses = eqMonitorStatuses(eq, v);
    EXPECT_EQ(words(statuses), QStringList({"EQ ON", "GAIN QUEUED", "DYN QUEUED", "COMP QUEUED", "CRY QUEUED",
                                            "GRV QUEUED", "REV QUEUED"}));
    EXPECT_EQ(statuses[1].valueColor(), kEqMonitorGold) << "queued reads gold";
    EXPECT_EQ(eqMonitorSignalText(v.hasLiveSpectrum), QStringLiteral("PCM WAIT"));

    // A default selection requests nothing, so the words are OFF rather than QUEUED even though
    // the engine is just as silent.
    EqMonitorSelection off;
    EXPECT_EQ(words(eqMonitorStatuses(off, EqMonitorView::derive(off, {}))),
              QStringList({"EQ OFF", "GAIN OFF", "DYN OFF", "COMP OFF", "CRY OFF", "GRV OFF", "REV OFF"}));
}

TEST(EqMonitorValues, TheEngineConfirmsWhatRuns) {
    struct Case {
        const char* name;
        void (*edit)(native_audio::DynamicAudioState&);
        double fixedGainDb;
        QStringList expected;
    };
    const Case cases[] = {
        {"all running, dynamic EQ learning",
         [](native_audio::DynamicAudioState& e) {
             // Learning takes the place of the dynamic equalizer's gain, while the compressor
             // shows its applied gain with two decimals. The GRV word is confirmed by bassEnabled.
             e.loaded = e.dynamicEnabled = e.compressorEnabled = e.crystalEnabled = e.bassEnabled = e.reverbEnabled = true;
             e.dynamicTelemetry.isLearning = true;
             e.compressorAppliedGainDb = -1.25;
         },
         3.0,
         {"EQ ON", "GAIN +3.0", "DYN LEARNING", "COMP -1.25 dB", "CRY ON", "GRV ON", "REV ON"}},
        {"learned, no cut; fixed gain at 0 dB is off",
         [](native_audio::DynamicAudioState& e) {
             // With default telemetry the confirmed dynamic equalizer reads 0.00 dB. The other
             // effects are requested but not confirmed, so a loaded engine still leaves them
             // queued, one by one.
             e.loaded = e.dynamicEnabled = true;
         },
         0.0,
         {"EQ ON", "GAIN OFF", "DYN 0.00 dB", "COMP QUEUED", "CRY QUEUED", "GRV QUEUED", "REV QUEUED"}},
        {"not loaded: nothing is confirmed",
         [](native_audio::DynamicAudioState& e) { e.dynamicEnabled = e.reverbEnabled = true; },
         3.0,
         {"EQ ON", "GAIN QUEUED", "DYN QUEUED", "COMP QUEUED", "CRY QUEUED", "GRV QUEUED", "REV QUEUED"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh selection, so neither the gain nor the engine state
        // carries over to the next.
        EqMonitorSelection eq = everythingRequested();
        eq.fixedGainDb = c.fixedGainDb;
        eq.dynamicState = engine(c.edit);
        EXPECT_EQ(words(eqMonitorStatuses(eq, EqMonitorView::derive(eq, {true, 1.0}))), c.expected) << c.name;
    }
}

TEST(EqMonitorValues, LevelsMoveOnlyWithALiveSpectrumAndAPlayingPlayer) {
    EqMonitorSelection eq = everythingRequested();
    // The spectrum has all 192 values and the engine is loaded and playing, yet a window count of
    // 0 means that nothing has been analysed and the values must not be drawn.
    eq.dynamicState = engine([](native_audio::DynamicAudioState& e) {
        e.loaded = e.playing = e.crystalEnabled = true;
        e.spectrum = QList<double>(192, 0.5);
        e.spectrumWindowCount = 0;
    });
    const EqMonitorView noWindow = EqMonitorView::derive(eq, {true, 1.0});
    EXPECT_FALSE(noWindow.spectrum.has_value()) << "no analysed window: the list counts as absent";
    EXPECT_FALSE(noWindow.hasLiveSpectrum);

    eq.dynamicState = engine([](native_audio::DynamicAudioState& e) {
        e.loaded = e.playing = e.crystalEnabled = true;
        e.spectrum = QList<double>(192, 0.5);
        e.spectrumWindowCount = 3;
    });
    const EqMonitorView playing = EqMonitorView::derive(eq, {true, 0.5});
    EXPECT_TRUE(playing.hasLiveSpectrum);
    EXPECT_EQ(eqMonitorSignalText(playing.hasLiveSpectrum), QStringLiteral("POST-DSP PCM"));
    EXPECT_DOUBLE_EQ(playing.meterLevel, 0.25) << "RMS 0.5 times volume 0.5";
    // The crystal level follows the volume as well: a band energy of 0.5 at volume 0.5 gives 0.25.
    EXPECT_DOUBLE_EQ(playing.crystalLevel, 0.25);
    EXPECT_EQ(playing.crystalBands.size(), 21);

    // Only the player's flag changes here, while the engine state still says playing. The levels
    // and the visual spectrum must go to rest on the player's word alone.
    const EqMonitorView paused = EqMonitorView::derive(eq, {false, 0.5});
    EXPECT_TRUE(paused.hasLiveSpectrum) << "the engine's spectrum is still drawn";
    EXPECT_EQ(paused.meterLevel, 0.0);
    EXPECT_EQ(paused.crystalLevel, 0.0);
    EXPECT_TRUE(paused.crystalBands.isEmpty());
    EXPECT_TRUE(paused.visualSpectrum.isEmpty());

    EXPECT_EQ(eqMonitorAggregateLevel({}), 0.0);
    // The root mean square of 3 and 4 is about 3.54, which is cut to 1.
    EXPECT_DOUBLE_EQ(eqMonitorAggregateLevel({3.0, 4.0}), 1.0) << "clamped";
}

// The two states are separate objects with equal contents, so comparing the pointers would wrongly
// report a change. One differing flag, or a state against none, has to make the selections
// unequal.
TEST(EqMonitorValues, TheSelectionComparesTheEngineStateByValue) {
    EqMonitorSelection a = everythingRequested(), b = everythingRequested();
    a.dynamicState = engine([](native_audio::DynamicAudioState& e) { e.loaded = true; });
    b.dynamicState = engine([](native_audio::DynamicAudioState& e) { e.loaded = true; });
    EXPECT_EQ(a, b);
    b.dynamicState = engine([](native_audio::DynamicAudioState& e) { e.loaded = e.playing = true; });
    EXPECT_NE(a, b);
    b.dynamicState = nullptr;
    EXPECT_NE(a, b);
}

TEST(EqMonitorGraphGeometry, TheGraphLeavesRoomForItsLabels) {
    // The margins are 30 left, 7 top, 5 right and 18 bottom. A width of 35 or a height of 25 is
    // used up by them exactly, which leaves the empty rectangles checked next.
    EXPECT_EQ(eqMonitorGraphRect({400, 200}), QRectF(QPointF(30, 7), QPointF(395, 182)));
    EXPECT_TRUE(eqMonitorGraphRect({35, 200}).isEmpty());
    EXPECT_TRUE(eqMonitorGraphRect({400, 25}).isEmpty());
    QStringList labels;
    for (double hz : {20.0, 100.0, 1000.0, 10000.0, 20000.0}) labels << eqMonitorFrequencyLabel(hz);
    EXPECT_EQ(labels, QStringList({"20", "100", "1k", "10k", "20k"}));
    EXPECT_EQ(eqMonitorGainLabel(12), QStringLiteral("+12"));
    EXPECT_EQ(eqMonitorGainLabel(0), QStringLiteral("0"));
    EXPECT_EQ(eqMonitorGainLabel(-6), QStringLiteral("-6"));
}

TEST(EqMonitorGraphGeometry, ASwitchedOffDocumentDrawsAFlatLine) {
    const QRectF r = eqMonitorGraphRect({400, 200});
    const QList<eq::EqPoint> points{{QStringLiteral("a"), 100, 6, true}, {QStringLiteral("b"), 1000, -6, true},
                                    {QStringLiteral("c"), 10000, 3, true}};
    const double zero = ParametricEqGeometry::gainY(r, 0);
    // The points still hold gains of 6, -6 and 3 dB, but a switched-off document ignores them and
    // yields just the two ends of the 0 dB line.
    EXPECT_EQ(eqMonitorCurvePoints(r, points, false), (std::vector<QPointF>{{r.left(), zero}, {r.right(), zero}}));
    // Too few points fall back to the same two-point line, so the caller always has something to
    // draw in this case.
    EXPECT_EQ(eqMonitorCurvePoints(r, points.mid(0, 1), true).size(), 2u) << "one point is not a curve";
    const std::vector<QPointF> on = eqMonitorCurvePoints(r, points, true);
    ASSERT_EQ(on.size(), 3u);
    EXPECT_DOUBLE_EQ(on[0].y(), ParametricEqGeometry::gainY(r, 6));

    // Each segment leaves and enters its points horizontally.
    const QPainterPath path = eqMonitorSmoothPath(on);
    // A path starts with one move, and each cubic segment adds three elements, two control points
    // and an end point. Three points make two segments, hence seven elements.
    ASSERT_EQ(path.elementCount(), 1 + 2 * 3);
    // Elements 1 and 2 are the control points of the first segment. They take the heights of its
    // start and its end, which makes the curve flat at both, and the first lies halfway between
    // the points in x.
    EXPECT_DOUBLE_EQ(path.elementAt(1).y, on[0].y());
    EXPECT_DOUBLE_EQ(path.elementAt(2).y, on[1].y());
    EXPECT_DOUBLE_EQ(path.elementAt(1).x, (on[0].x() + on[1].x()) / 2);
    EXPECT_EQ(eqMonitorSmoothPath({}).elementCount(), 0);
    // Two points need no smoothing: the path is one move and one straight line.
    EXPECT_EQ(eqMonitorSmoothPath({{0, 0}, {5, 5}}).elementCount(), 2);

    // A NaN is drawn at the bottom edge like silence, so it cannot spoil the path. A single value
    // gives no points at all.
    const std::vector<QPointF> spectrum = eqMonitorSpectrumPoints(r, {0.0, 1.0, NAN});
    ASSERT_EQ(spectrum.size(), 3u);
    EXPECT_DOUBLE_EQ(spectrum[1].y(), r.bottom() - r.height() * 0.72) << "full scale reaches 72 %";
    EXPECT_DOUBLE_EQ(spectrum[2].y(), r.bottom());
    EXPECT_TRUE(eqMonitorSpectrumPoints(r, {1.0}).empty());
}

TEST(EqMonitorGraphGeometry, ASwitchedOffDocumentsCurveIsGreyAndASwitchedOnOneIsColoured) {
    const QSize size(400, 200);
    const QRectF r = eqMonitorGraphRect(size);
    // All three points are at 0 dB, so the whole curve lies along this row and the pixels to probe
    // are known in advance.
    const int zero = int(ParametricEqGeometry::gainY(r, 0));
    for (const bool enabled : {false, true}) {
        EqMonitorGraphInputs in;
        in.points = {{QStringLiteral("a"), 100, 0, true}, {QStringLiteral("b"), 1000, 0, true},
                     {QStringLiteral("c"), 10000, 0, true}};
        in.enabled = enabled;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        // Starting from black means that the lightness checked below must come from the painting.
        picture.fill(Qt::black);
        {
            // The painter has its own block so that it has ended before the picture is read.
            QPainter p(&picture);
            paintEqMonitorBackdrop(p, size, in);
        }
        // The rows beside the zero line: the 2.2 px curve covers them, the 1 px grid line and the
        // idle compressor's line on it do not.
        for (const double at : {0.25, 0.5, 0.75}) {
            const int x = int(r.left() + r.width() * at);
            // The gap between the strongest and the weakest colour channel: near 0 for grey, large
            // for a saturated colour. The larger gap of the two rows is kept.
            int spread = 0;
            for (const int y : {zero - 1, zero + 1}) {
                const QColor c = picture.pixelColor(x, y);
                spread = std::max(spread, std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}));
                // Checked on both rows, since bare background would otherwise pass as a grey
                // curve.
                EXPECT_GT(c.lightness(), 40) << "enabled " << enabled << " at " << at << " row " << y;
            }
            // The limits leave a gap between 24 and 30, so a washed-out colour fails either way.
            if (enabled)
                EXPECT_GT(spread, 30) << "a coloured curve at " << at;
            else
                EXPECT_LT(spread, 24) << "a grey curve at " << at;
        }
    }
}

TEST(EqMonitorFormat, TheChipTakesTheCodecsColourAndHidesWhenEmpty) {
    // Lower case is accepted for the codec. MP3 and a missing codec share the neutral colour.
    EXPECT_EQ(eqMonitorFormatColor(QStringLiteral("dsf")), QColor(0x00, 0xD8, 0x4A));
    EXPECT_EQ(eqMonitorFormatColor(QStringLiteral("FLAC")), QColor(0xB3, 0x88, 0xFF));
    EXPECT_EQ(eqMonitorFormatColor(QStringLiteral("MP3")), QColor(0xC9, 0xCE, 0xDA));
    EXPECT_EQ(eqMonitorFormatColor(std::nullopt), QColor(0xC9, 0xCE, 0xDA));
    // Qt reports a child as visible only while its parent is shown, so the host has to be shown
    // first. It is also declared first, so the chip is destroyed before its parent would delete
    // it.
    QWidget host;
    EqMonitorFormatChip chip(&host);
    host.show();
    chip.setFormat(QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"), QStringLiteral("FLAC"));
    EXPECT_TRUE(chip.isVisible());
    EXPECT_GT(chip.sizeHint().width(), 0);
    // An empty text hides the chip and also shrinks its size hint to nothing, so it asks a layout
    // for no room.
    chip.setFormat(QString(), std::nullopt);
    EXPECT_FALSE(chip.isVisible());
    EXPECT_EQ(chip.sizeHint(), QSize(0, 0));
}

// Gives each test a card of its own in a shown window and counts how often the card asks to open
// the equalizer.
class EqMonitorCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        card = std::make_unique<NowPlayingEqMonitor>(nullptr, [this] { ++opened; });
        card->resize(620, 260);
        card->show();
        // Waits for the window system to expose the card, so that clicks, focus and geometry act
        // on a real window. A failure here stops the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    }
    // Declared before the card, so it outlives the card and the callback that writes to it.
    int opened = 0;
    std::unique_ptr<NowPlayingEqMonitor> card;
};

TEST_F(EqMonitorCardTest, AClickOpensTheEqualizer) {
    EXPECT_EQ(card->objectName(), QStringLiteral("windows-now-playing-eq-monitor"));
    EXPECT_EQ(card->toolTip(), AppLocalizations::of(card.get()).wOpenFullEq());
    EXPECT_FALSE(card->toolTip().isEmpty());
    QTest::mouseClick(card.get(), Qt::LeftButton, {}, QPoint(300, 150));
    EXPECT_EQ(opened, 1);
    // The space key needs the focus to reach the card. The exact counts 1 and 2 also show that
    // each gesture opens the equalizer once, not twice.
    card->setFocus();
    QTest::keyClick(card.get(), Qt::Key_Space);
    EXPECT_EQ(opened, 2);
}

TEST_F(EqMonitorCardTest, FieldsFollowTheirEffectsAndLeaveWhileVisualsAreSuspended) {
    EqMonitorSelection eq = everythingRequested();
    // The last argument says whether visuals are suspended. With no engine state the effects are
    // merely requested, so no field exists and the meters rest.
    card->present(eq, {true, 1.0}, false);
    EXPECT_EQ(card->reverbField(), nullptr) << "requested but not running: no field";
    EXPECT_EQ(card->header()->signalText(), QStringLiteral("PCM WAIT"));
    EXPECT_EQ(card->meters()->left()->level(), 0.0);

    // Confirms the three effects that own a field and supplies an analysed spectrum, so the
    // fields, the header and the meters all come alive in the next call.
    eq.dynamicState = engine([](native_audio::DynamicAudioState& e) {
        e.loaded = e.playing = e.crystalEnabled = e.bassEnabled = e.reverbEnabled = true;
        e.spectrum = QList<double>(192, 0.4);
        e.spectrumWindowCount = 1;
    });
    card->present(eq, {true, 1.0}, false);
    // These stop the test on failure, because the fields are dereferenced below.
    ASSERT_NE(card->reverbField(), nullptr);
    ASSERT_NE(card->gravityField(), nullptr);
    ASSERT_NE(card->crystalField(), nullptr);
    // The field lies exactly over the graph.
    EXPECT_EQ(card->reverbField()->geometry(), card->graph()->geometry());
    EXPECT_TRUE(card->reverbField()->tickerRunning());
    EXPECT_EQ(card->header()->signalText(), QStringLiteral("POST-DSP PCM"));
    EXPECT_GT(card->meters()->left()->level(), 0.0);
    EXPECT_TRUE(card->graph()->inputs().spectrum.has_value());

    // Selection and player are unchanged, so the suspension alone takes the fields away. Field
    // pointers from before this call must not be used afterwards.
    card->present(eq, {true, 1.0}, true);
    EXPECT_EQ(card->reverbField(), nullptr);
    EXPECT_EQ(card->gravityField(), nullptr);
    EXPECT_EQ(card->crystalField(), nullptr);

    // The engine still reports the effect as running, so it is the amount of 0 that keeps its
    // field from returning with the others.
    eq.gravityAmount = 0.0;
    card->present(eq, {true, 1.0}, false);
    EXPECT_NE(card->reverbField(), nullptr) << "back after the fullscreen change";
    EXPECT_EQ(card->gravityField(), nullptr) << "amount 0";
}

// setInputs reports whether anything changed: the first call differs from what the card was
// showing, the second repeats the same values.
TEST_F(EqMonitorCardTest, TheGraphRepaintsOnlyWhenItsInputsChange) {
    EqMonitorGraphInputs in;
    in.points = {{QStringLiteral("a"), 100, 3, true}, {QStringLiteral("b"), 1000, -3, true}};
    in.enabled = true;
    EXPECT_TRUE(card->graph()->setInputs(in));
    EXPECT_FALSE(card->graph()->setInputs(in));
}

TEST(EqMonitorCrystalEnvelope, TheTickerRunsWhileThereIsTrebleOrAfterglow) {
    CrystalEnvelopeField field;
    field.resize(300, 120);
    QList<double> bands(21, 0.5);
    // The bands hold energy, but the level is 0, and that alone keeps the ticker from starting.
    field.setInputs(0.8, 0.0, bands);
    EXPECT_FALSE(field.tickerRunning()) << "no level, no afterglow";
    field.setInputs(0.8, 0.6, bands);
    EXPECT_TRUE(field.tickerRunning());
    field.onTick(0us);  // primes the clock
    // One microsecond short of 32 ms after the first tick, so the envelope must not step yet.
    field.onTick(31'999us);
    EXPECT_EQ(field.envelope().level, 0.0) << "sooner than 32 ms";
    // Only 1 µs after the previous tick but a full 32 ms after the first. A skipped tick therefore
    // must not move the clock, or the light would never step at a fast tick rate.
    field.onTick(32'000us);
    EXPECT_GT(field.envelope().level, 0.0);
    EXPECT_TRUE(field.light()->motion().frame().visual.active);
    // The level drops to 0 while the light is still glowing, so the ticker has to go on until the
    // glow has faded.
    field.setInputs(0.8, 0.0, bands);
    std::chrono::microseconds t = 32'000us;
    // Ticks are 100 ms apart in simulated time. The cap of 400 makes a ticker that does not stop
    // fail the check below instead of hanging the test.
    for (int i = 0; i < 400 && field.tickerRunning(); ++i) field.onTick(t += 100'000us);
    EXPECT_FALSE(field.tickerRunning()) << "stops once the afterglow has gone";
    // Level and flash must both have faded, since either one left over would freeze on screen once
    // the ticker stops.
    EXPECT_LE(field.envelope().level, 1e-5);
    EXPECT_LE(field.envelope().flash, 1e-5);
}

}  // namespace
}  // namespace torvelina::player
