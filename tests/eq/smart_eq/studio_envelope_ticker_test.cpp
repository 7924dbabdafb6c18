// The studio's live visuals as pure steps: bars fall by 0.35 of full scale per second, a bin above
// its bar lifts it at once, a change of length starts from zero; the ticker publishes nothing
// while nothing plays and forgets the spectrum with visuals off; the crystal light field's 21
// samples come only in full visuals with crystal on.

#include "app/features/smart_eq/presentation/pages/studio_envelope_ticker.h"

#include "app/features/eq/presentation/widgets/crystal_spectrum.h"

#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace torvelina;
using namespace torvelina::smart_eq;

TEST(StudioEnvelopeTickerTest, BarsFallByAThirdOfFullScaleASecondAndJumpUpAtOnce) {
    struct Case {
        QList<double> previous, spectrum;
        double dt;
        QList<double> expected;
    };
    for (const Case& c : {Case{{0.8}, {0.0}, 0.1, {0.765}}, Case{{0.8}, {0.9}, 0.1, {0.9}},
                          Case{{0.01}, {0.0}, 0.1, {0.0}}, Case{{0.8, 0.8}, {0.0}, 0.1, {0.0}},
                          Case{{0.5}, {std::nan("")}, 1.0, {0.15}}, Case{{0.2}, {3.0}, 0.1, {1.0}}}) {
        const QList<double> next = fallingSpectrum(c.previous, c.spectrum, c.dt);
        ASSERT_EQ(next.size(), c.expected.size());
        for (qsizetype i = 0; i < next.size(); ++i) EXPECT_NEAR(next[i], c.expected[i], 1e-12);
    }
}

TEST(StudioEnvelopeTickerTest, NothingPlayingPublishesNoFrameAndVisualsOffForgetTheSpectrum) {
    ManualClock clock;
    EqVisualMode mode = EqVisualMode::full;
    std::optional<QList<double>> bins;
    int pointers = 0;
    StudioEnvelopeTicker ticker({.mode = [&] { return mode; },
                                 .volume = [] { return 1.0; },
                                 .pollSpectrum = [&] { return bins; },
                                 .pointersDown = [&] { return pointers; }},
                                clock);
    for (int i = 0; i < 10; ++i) {
        clock.advance(16ms);
        ticker.tick();
    }
    EXPECT_EQ(ticker.frames(), 0);
    EXPECT_EQ(ticker.polls(), 5) << "every second tick";
    bins = QList<double>{0.8, 0.8};
    clock.advance(16ms);
    ticker.tick();  // an odd tick polls
    ASSERT_TRUE(ticker.frame().spectrum);
    EXPECT_GT(ticker.frame().levelLight.level, 0.0);
    pointers = 1;
    const long long polls = ticker.polls();
    for (int i = 0; i < 4; ++i) ticker.tick();
    EXPECT_EQ(ticker.polls(), polls) << "no polls while a pointer is down";
    mode = EqVisualMode::off;
    ticker.tick();
    EXPECT_EQ(ticker.frame(), EnvelopeFrame{});
}

// The USB DAC channel's spectrum, where it answers, goes before the one heard from the equalizer
// that plays; the heard one fills in while the channel has none.
TEST(StudioEnvelopeTickerTest, TheChannelsSpectrumGoesBeforeTheHeardOne) {
    ManualClock clock;
    std::optional<QList<double>> channel = QList<double>{0.9, 0.9};
    StudioEnvelopeTicker ticker({.mode = [] { return EqVisualMode::full; },
                                 .volume = [] { return 1.0; },
                                 .pollSpectrum = [&] { return channel; },
                                 .heardSpectrum = [] { return std::optional<QList<double>>(QList<double>{0.3, 0.3}); },
                                 .pointersDown = [] { return 0; }},
                                clock);
    clock.advance(16ms);
    ticker.tick();
    ASSERT_TRUE(ticker.frame().spectrum);
    EXPECT_EQ(*ticker.frame().spectrum, (QList<double>{0.9, 0.9}));
    channel.reset();
    ticker.tick();
    clock.advance(16ms);
    ticker.tick();
    ASSERT_TRUE(ticker.frame().spectrum);
    EXPECT_EQ(*ticker.frame().spectrum, (QList<double>{0.3, 0.3}));
}

// The crystal light follows the treble while crystal is on, and stays dark while it is off.
TEST(StudioEnvelopeTickerTest, TheCrystalLightFollowsTheTrebleOnlyWhileCrystalIsOn) {
    ManualClock clock;
    bool crystal = false;
    // 192 log-spaced bins: loud treble (4..16 kHz), silence below.
    QList<double> bins(192, 0.0);
    for (int i = 147; i <= 185; ++i) bins[i] = 0.6;
    StudioEnvelopeTicker ticker({.mode = [] { return EqVisualMode::full; },
                                 .volume = [] { return 1.0; },
                                 .pollSpectrum = [&] { return std::optional<QList<double>>(bins); },
                                 .pointersDown = [] { return 0; },
                                 .crystalOn = [&] { return crystal; }},
                                clock);
    for (int i = 0; i < 6; ++i) {
        clock.advance(16ms);
        ticker.tick();
    }
    EXPECT_EQ(ticker.frame().crystalLight.level, 0.0) << "crystal off: dark";
    crystal = true;
    for (int i = 0; i < 6; ++i) {
        clock.advance(16ms);
        ticker.tick();
    }
    EXPECT_GT(ticker.frame().crystalLight.level, 0.0) << "crystal on: lit by the treble";
}

// The field's samples: the spectrum times the volume lifted by half, at most the spectrum itself;
// a volume that is no number, or below 0, gives silence rather than a full field.
TEST(StudioEnvelopeTickerTest, TheCrystalFieldSamplesTheSpectrumInFullVisualsWhileCrystalIsOn) {
    const double nan = std::nan("");
    struct Case {
        EqVisualMode mode;
        bool crystal;
        double volume;
        std::optional<double> expected;  // every sample; none: no samples at all
    };
    for (const Case& c : {Case{EqVisualMode::full, true, 0.4, 0.6 * 0.6}, Case{EqVisualMode::full, true, 1.0, 0.6},
                          Case{EqVisualMode::full, true, nan, 0.0}, Case{EqVisualMode::full, true, -0.5, 0.0},
                          Case{EqVisualMode::full, false, 1.0, std::nullopt},
                          Case{EqVisualMode::eco, true, 1.0, std::nullopt}}) {
        ManualClock clock;
        StudioEnvelopeTicker ticker({.mode = [&] { return c.mode; },
                                     .volume = [&] { return c.volume; },
                                     .pollSpectrum = [] { return std::optional<QList<double>>(QList<double>(192, 0.6)); },
                                     .pointersDown = [] { return 0; },
                                     .crystalOn = [&] { return c.crystal; }},
                                    clock);
        clock.advance(16ms);
        ticker.tick();
        const QList<double>& samples = ticker.frame().crystalSpectrum;
        if (!c.expected) {
            EXPECT_TRUE(samples.isEmpty()) << "crystal " << c.crystal << ", mode " << int(c.mode);
            continue;
        }
        ASSERT_EQ(samples.size(), kCrystalBandCount) << "volume " << c.volume;
        for (const double v : samples) EXPECT_NEAR(v, *c.expected, 1e-12) << "volume " << c.volume;
    }
}

}  // namespace

// The meter rail's bars: each level of the reading on the 60 dB scale (-20 dBFS at two thirds),
// times the volume within 0..1; nothing without a reading.
TEST(StudioEnvelopeTickerTest, MeterBarsAreTheReadingOnTheRailsScaleAfterTheVolume) {
    struct Case {
        const char* what;
        std::optional<DspTelemetryFrame> reading;
        double volume;
        MeterBars expected;
    };
    const DspTelemetryFrame reading{.peakL = 1.0, .peakR = 0.1, .rmsL = 0.001, .rmsR = 0.01};
    for (const Case& c : {Case{"full volume", reading, 1.0, {0.0, 1.0 / 3.0, 1.0, 2.0 / 3.0}},
                          Case{"half volume", reading, 0.5, {0.0, 1.0 / 6.0, 0.5, 1.0 / 3.0}},
                          Case{"volume past full", reading, 1.5, {0.0, 1.0 / 3.0, 1.0, 2.0 / 3.0}},
                          Case{"volume no number", reading, std::nan(""), {}},
                          Case{"no reading", std::nullopt, 1.0, {}}}) {
        const MeterBars bars = meterBarsOf(c.reading, c.volume);
        EXPECT_NEAR(bars.leftLevel, c.expected.leftLevel, 1e-12) << c.what;
        EXPECT_NEAR(bars.rightLevel, c.expected.rightLevel, 1e-12) << c.what;
        EXPECT_NEAR(bars.leftPeak, c.expected.leftPeak, 1e-12) << c.what;
        EXPECT_NEAR(bars.rightPeak, c.expected.rightPeak, 1e-12) << c.what;
    }
}

// A reading lifts the rail at once, whatever the visual mode; once the readings stop the bars fall
// by 0.35 of full scale a second down to zero, and then nothing more is published.
TEST(StudioEnvelopeTickerTest, TheMeterBarsRiseAtOnceAndFallAThirdOfFullScaleASecond) {
    for (const EqVisualMode mode : {EqVisualMode::full, EqVisualMode::eco, EqVisualMode::off}) {
        ManualClock clock;
        std::optional<DspTelemetryFrame> reading = DspTelemetryFrame{.peakL = 1.0, .peakR = 1.0, .rmsL = 0.1, .rmsR = 0.1};
        StudioEnvelopeTicker ticker({.mode = [mode] { return mode; },
                                     .volume = [] { return 1.0; },
                                     .pollSpectrum = {},
                                     .heardSpectrum = {},
                                     .pointersDown = [] { return 0; },
                                     .crystalOn = {},
                                     .pollTelemetry = {},
                                     .heardLevels = [&] { return reading; }},
                                    clock);
        int published = 0;
        QObject::connect(&ticker, &StudioEnvelopeTicker::meterBarsChanged, [&published] { ++published; });
        ticker.start();
        clock.advance(16ms);
        ticker.tick();
        EXPECT_EQ(ticker.meterBars(), (MeterBars{2.0 / 3.0, 2.0 / 3.0, 1.0, 1.0}));
        reading.reset();
        clock.advance(16ms);
        ticker.tick();  // no poll on this tick: the reading holds
        EXPECT_EQ(ticker.meterBars().leftPeak, 1.0);
        clock.advance(100ms);
        ticker.tick();
        EXPECT_NEAR(ticker.meterBars().leftPeak, 0.965, 1e-9);
        EXPECT_NEAR(ticker.meterBars().rightLevel, 2.0 / 3.0 - 0.035, 1e-9);
        for (int i = 0; i < 200; ++i) {
            clock.advance(16ms);
            ticker.tick();
        }
        EXPECT_EQ(ticker.meterBars(), MeterBars{});
        const int settled = published;
        for (int i = 0; i < 10; ++i) {
            clock.advance(16ms);
            ticker.tick();
        }
        EXPECT_EQ(published, settled) << "a rail at rest publishes nothing";
        ticker.stop();
    }
}
