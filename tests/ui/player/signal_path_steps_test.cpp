// What the signal path page and the lamp say of the way the sound takes: the lamp's state for each
// kind of output, and the steps and verdict for shared output, an active equalizer, a lowered
// volume, a resampling output and bit-perfect exclusive output.

#include "app/features/player/domain/signal_path_steps.h"
#include "app/features/player/domain/tract_lamp.h"
#include "app/core/localization/l10n.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using native_audio::DynamicAudioState;

// English is set in the global text table before each test and the startup state restored after
// it, so a test that changes the language leaves nothing to the next. The verdict tests go one
// way: engineAt() gives an engine state, soundPathFacts() turns it and the settings into facts,
// and signalPathSteps() joins those with flac44() into texts and marks.
class SignalPathStepsTest : public ::testing::Test {
protected:
    void SetUp() override { useLanguage(u"en"); }
    void TearDown() override { L10n::resetToStartupStateForTests(); }
    static void useLanguage(QStringView code) { L10n::sync(lookupAppLocalizations(code).value()); }
    // Read at each use, so both the expected texts and the steps follow the language set last.
    static const AppLocalizations& t() { return L10n::current(); }
    static playback::NowPlayingFormat flac44() {
        playback::NowPlayingFormat format;
        format.trackInfo = playback::TrackFormatInfo{QStringLiteral("audio/flac"), 44100, 2, std::nullopt, 16};
        format.outputLabel = QStringLiteral("via the system mixer");
        return format;
    }
    // The engine holding a 44.1 kHz item, sending it out at `outputHz`.
    static DynamicAudioState engineAt(qint64 outputHz, bool exclusive = false) {
        DynamicAudioState state;
        state.loaded = true;
        state.sampleRateHz = outputHz;
        state.exclusiveActive = exclusive;
        // The cases with a lowered volume leave this at 1.0 and pass the lower value in
        // SoundPathSources.
        state.volume = 1.0;
        // Exclusive output reports 16 bits, the depth flac44() gives the file; shared output
        // reports 0.
        state.outputBits = exclusive ? 16 : 0;
        state.decoderName = QStringLiteral("flac");
        return state;
    }
};

TEST_F(SignalPathStepsTest, TheLampFollowsTheOutputPathAndTheRoute) {
    struct Row {
        bool exclusive, bitPerfect;
        AudioRoute route;
        TractLampState state;
        QRgb colour;
        QString label;
    };
    const AppLocalizations& texts = t();
    // Spelling out Row for each element gives the braced list one type, which a range-for needs.
    // With exclusive output the bitPerfect flag picks the state and both states share one green;
    // with shared output the route picks it.
    for (const Row& row : {
             Row{true, true, AudioRoute::unknown, TractLampState::bitPerfect, 0xFF3DDC84, texts.tractLampBitPerfect()},
             Row{true, false, AudioRoute::unknown, TractLampState::ostirDsp, 0xFF3DDC84, texts.tractLampDsp()},
             Row{false, false, AudioRoute::bluetooth, TractLampState::bluetooth, 0xFF4FA3FF, QStringLiteral("Bluetooth")},
             Row{false, false, AudioRoute::unknown, TractLampState::mixer, 0xFFFFB300, QStringLiteral("System mixer")},
         }) {
        SoundPathFacts facts;
        facts.loaded = true;
        facts.exclusive = row.exclusive;
        facts.bitPerfect = row.bitPerfect;
        const TractLampState state = tractLampStateFor(facts, row.route);
        EXPECT_EQ(state, row.state);
        EXPECT_EQ(tractLampColour(state), row.colour);
        EXPECT_EQ(tractLampLabel(state, texts), row.label);
    }
    // No row above leads to the DSD state, so its colour and label are checked directly.
    EXPECT_EQ(tractLampColour(TractLampState::dsd), 0xFF2979FFu);
    EXPECT_EQ(tractLampLabel(TractLampState::dsd, texts), QStringLiteral("DSD as is"));
    // Breathing takes both the right state and the flag: the same flag leaves the bit-perfect lamp
    // steady.
    EXPECT_TRUE(tractLampBreathes({TractLampState::ostirDsp, true}));
    EXPECT_FALSE(tractLampBreathes({TractLampState::ostirDsp, false}));
    EXPECT_FALSE(tractLampBreathes({TractLampState::bitPerfect, true}));
}

TEST_F(SignalPathStepsTest, WithoutATrackEveryStepIsThereAndTheSourceIsUnknown) {
    playback::NowPlayingFormat none;
    none.outputLabel = QStringLiteral("via the system mixer");
    // An empty set of sources carries no engine state, hence the system decoder and the unknown
    // rate below. The output text is the label from the format, passed through.
    const SignalPathSteps steps = signalPathSteps(none, soundPathFacts({}), t());
    EXPECT_EQ(steps.source.value, QStringLiteral("Unknown"));
    EXPECT_EQ(steps.decoder.value, t().signalPathDecoderSystem());
    EXPECT_EQ(steps.rate.value, QStringLiteral("Unknown"));
    EXPECT_EQ(steps.rate.mark, StepMark::changed);
    EXPECT_EQ(steps.processing.value, QStringLiteral("Sound untouched"));
    EXPECT_EQ(steps.output.value, QStringLiteral("via the system mixer"));
    // The unknown rate is marked as changed, yet the verdict stays clean: a mark alone does not
    // count as a change to the sound.
    EXPECT_TRUE(steps.clean);
}

TEST_F(SignalPathStepsTest, TheVerdictNamesWhatChangesTheSound) {
    struct Row {
        const char* what;
        // Holds the address of an engine state, so the states must be named locals that outlive
        // the rows.
        SoundPathSources sources;
        qint64 outputHz;
        bool exclusive;
        QString processing, rate, verdict;
        StepMark processingMark, rateMark, outputMark;
        bool bitPerfect;
    };
    const QString clean = QStringLiteral("What reached your ears is what is in the file");
    DynamicAudioState shared = engineAt(44100), resampling = engineAt(48000), exclusive = engineAt(44100, true);
    // The sources list the engine state, the equalizer, the fixed gain and the volume, then a
    // value that is 0.0 throughout. Shared output is marked as changed even where the verdict is
    // clean. Exclusive output is marked good only while it is bit-perfect; an equalizer or the
    // fixed gain ends that, although the rate is still 44.1 kHz.
    const std::vector<Row> rows{
        {"shared output at the file's rate", {&shared, false, false, 1.0, 0.0}, 44100, false,
         QStringLiteral("Sound untouched"), QStringLiteral("44.1 kHz"), clean, StepMark::good, StepMark::good,
         StepMark::changed, false},
        {"shared output that resamples", {&resampling, false, false, 1.0, 0.0}, 48000, false,
         QStringLiteral("Sound untouched"), QStringLiteral("44.1 kHz → 48 kHz"),
         QStringLiteral("Changed on the way: Resampling"), StepMark::good, StepMark::changed, StepMark::changed,
         false},
        {"an active equalizer", {&shared, true, false, 1.0, 0.0}, 44100, false, QStringLiteral("Equalizer"),
         QStringLiteral("44.1 kHz"), QStringLiteral("Changed on the way: Equalizer"), StepMark::changed,
         StepMark::good, StepMark::changed, false},
        {"a volume below full", {&shared, false, false, 0.5, 0.0}, 44100, false, QStringLiteral("Volume"),
         QStringLiteral("44.1 kHz"), QStringLiteral("Changed on the way: Volume"), StepMark::changed,
         StepMark::good, StepMark::changed, false},
        {"bit-perfect exclusive output", {&exclusive, false, false, 1.0, 0.0}, 44100, true,
         QStringLiteral("Sound untouched"), QStringLiteral("44.1 kHz"), clean, StepMark::good, StepMark::good,
         StepMark::good, true},
        {"exclusive output under an equalizer", {&exclusive, true, false, 1.0, 0.0}, 44100, true,
         QStringLiteral("Equalizer"), QStringLiteral("44.1 kHz"), QStringLiteral("Changed on the way: Equalizer"),
         StepMark::changed, StepMark::good, StepMark::changed, false},
        {"exclusive output with the fixed gain", {&exclusive, false, true, 1.0, 0.0}, 44100, true,
         QStringLiteral("Effects"), QStringLiteral("44.1 kHz"), QStringLiteral("Changed on the way: Effects"),
         StepMark::changed, StepMark::good, StepMark::changed, false},
    };
    for (const Row& row : rows) {
        const SoundPathFacts facts = soundPathFacts(row.sources);
        EXPECT_EQ(facts.outputRateHz, row.outputHz) << row.what;
        EXPECT_EQ(facts.exclusive, row.exclusive) << row.what;
        EXPECT_EQ(facts.bitPerfect, row.bitPerfect) << row.what;
        // The file is the same for each row, so the source step must be too; only the facts vary.
        // The rate step sets the file's 44100 against the facts' output rate, which gives 44.1 kHz
        // → 48 kHz for the resampling row.
        const SignalPathSteps steps = signalPathSteps(flac44(), facts, t());
        EXPECT_EQ(steps.source.value, QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo")) << row.what;
        EXPECT_EQ(steps.source.codecLine, QStringLiteral("FLAC")) << row.what;
        EXPECT_EQ(steps.decoder.codecLine, QStringLiteral("flac")) << row.what;
        EXPECT_EQ(steps.processing.value, row.processing) << row.what;
        EXPECT_EQ(steps.processing.mark, row.processingMark) << row.what;
        EXPECT_EQ(steps.rate.value, row.rate) << row.what;
        EXPECT_EQ(steps.rate.mark, row.rateMark) << row.what;
        EXPECT_EQ(steps.output.mark, row.outputMark) << row.what;
        EXPECT_EQ(steps.verdict, row.verdict) << row.what;
        // Ties the flag to the sentence: clean must be true exactly when the verdict is the clean
        // one.
        EXPECT_EQ(steps.clean, row.verdict == clean) << row.what;
    }
    // Several changes are named together, in the order the sound meets them.
    const SignalPathSteps all =
        signalPathSteps(flac44(), soundPathFacts({&resampling, true, false, 0.3, 0.0}), t());
    EXPECT_EQ(all.verdict, QStringLiteral("Changed on the way: Equalizer, Volume, Resampling"));
}

TEST_F(SignalPathStepsTest, TheChangedVerdictIsWordedInEveryLanguage) {
    DynamicAudioState shared = engineAt(44100);
    const SoundPathFacts facts = soundPathFacts({&shared, true, false, 1.0, 0.0});
    useLanguage(u"ru");
    // The facts were built under English, but the wording comes from the table passed here, read
    // after the switch.
    const SignalPathSteps steps = signalPathSteps(flac44(), facts, t());
    EXPECT_EQ(steps.verdict, QStringLiteral("По дороге изменено: ") + t().navEqualizer());
}

}  // namespace
}  // namespace torvelina::player
