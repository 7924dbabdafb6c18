// The live stream's visuals in the signal path pane: the buffer colour scale, the intake
// verdict that holds still at its thresholds, and the on-air panel's lines.

#include "app/features/desktop/presentation/widgets/live_on_air_panel.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/live_intake_line.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using radio::LiveBufferGauge;
using radio::LiveIntakeLine;
using radio::LiveIntakeSnapshot;
using radio::LiveIntakeStatus;

// The colour half-way between two others, channel by channel. Adding 1 rounds halves up: greens of
// 87 and 164 give (87 + 164 + 1) / 2 = 126.
QColor mid(QColor a, QColor b) {
    return QColor((a.red() + b.red() + 1) / 2, (a.green() + b.green() + 1) / 2,
                  (a.blue() + b.blue() + 1) / 2);
}

TEST(LiveBufferGaugeTest, TheColourRunsFromRedThroughAmberAndCyanToGreen) {
    const QColor red(0xD4, 0x57, 0x57), amber(0xE0, 0xA4, 0x58), cyan(0x35, 0xC3, 0xD1),
        green(0x00, 0xFF, 0x88);
    // The scale has four fixed stops: red at 0 s, amber at 1.5 s, cyan at 3 s and green at 10 s.
    // Values outside that range take the colour of the nearer end, as -1 and 25 show.
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(0), red);
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(-1), red);
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(1.5), amber);
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(3), cyan);
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(10), green);
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(25), green);
    // NaN is neither below nor above any stop, so comparisons alone do not place it. The rule is
    // that it counts as green.
    EXPECT_EQ(LiveBufferGauge::colorForSeconds(std::nan("")), green);
    // 0.75 s lies half-way between the stops at 0 and 1.5. One step of difference is allowed, as
    // the gauge may round another way than mid does.
    const QColor quarter = LiveBufferGauge::colorForSeconds(0.75);
    EXPECT_NEAR(quarter.red(), mid(red, amber).red(), 1);
    EXPECT_NEAR(quarter.green(), mid(red, amber).green(), 1);
    // 6.5 s is the middle of the stretch from 3 to 10. Green should be near (195 + 255 + 1) / 2 =
    // 225 and blue near (209 + 136 + 1) / 2 = 173.
    const QColor holding = LiveBufferGauge::colorForSeconds(6.5);
    EXPECT_NEAR(holding.green(), mid(cyan, green).green(), 1);
    EXPECT_NEAR(holding.blue(), mid(cyan, green).blue(), 1);
}

TEST(LiveBufferGaugeTest, TheLabelGivesTheReserveInSecondsOrADash) {
    // Until a value is set there is no reserve to tell, and the label shows a dash instead of a
    // zero.
    LiveBufferGauge gauge(14, true);
    EXPECT_EQ(gauge.labelText(), QStringLiteral("reserve —"));
    gauge.setBuffered(4200ms);
    EXPECT_EQ(gauge.labelText(), QStringLiteral("reserve 4.2 s"));
}

// Fills in only the two fields the verdict depends on here. Literals in seconds and milliseconds
// convert to microseconds without loss.
LiveIntakeSnapshot snapshot(LiveIntakeStatus status, std::chrono::microseconds buffered) {
    LiveIntakeSnapshot s;
    s.status = status;
    s.buffered = buffered;
    return s;
}

// verdict() judges one snapshot without memory of earlier ones. Failed and stalled win even over a
// 12 s reserve. 9999999 us is one microsecond short of 10 s and still only "holding". At the low
// end the status picks the word: buffering at 1 s is building up, playing at 0 s is running out.
TEST(LiveIntakeLineTest, TheVerdictNamesTheStateFirstAndThenTheReserve) {
    struct Case {
        LiveIntakeStatus status;
        std::chrono::microseconds buffered;
        const char* text;
    } cases[] = {
        {LiveIntakeStatus::failed, 12s, "air dropped"},
        {LiveIntakeStatus::stalled, 12s, "hiccup, catching up"},
        {LiveIntakeStatus::connecting, 0s, "connecting…"},
        {LiveIntakeStatus::playing, 9999999us, "reserve holding"},
        {LiveIntakeStatus::playing, 10s, "reserve is comfortable"},
        {LiveIntakeStatus::buffering, 2s, "reserve thin"},
        {LiveIntakeStatus::buffering, 1s, "building reserve"},
        {LiveIntakeStatus::playing, 0s, "reserve running out"},
        {LiveIntakeStatus::off, 0s, "measuring…"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiveIntakeLine::verdict(snapshot(c.status, c.buffered)).text, QString::fromUtf8(c.text))
            << c.buffered.count();
    }
}

TEST(LiveIntakeLineTest, AReserveWordHoldsStillNearAThresholdButOtherChangesShowAtOnce) {
    LiveIntakeLine line(QStringLiteral("windows-live-intake"));
    // Every step goes to the same line, whose answer depends on the word it already shows. The
    // order of the checks below is therefore part of the test.
    auto shown = [&](LiveIntakeStatus status, std::chrono::microseconds buffered) {
        line.setSnapshot(snapshot(status, buffered));
        return line.shownVerdict()->text;
    };
    EXPECT_EQ(shown(LiveIntakeStatus::playing, 3100ms), QStringLiteral("reserve holding"));
    // 100 ms under the 3 s threshold is too little to change the word; 300 ms under it, in the
    // next step, is enough. The same margin works upwards: 10.2 s still reads "holding" and 10.5 s
    // is "comfortable". A reserve that hovers around a threshold thus does not make the text
    // flicker.
    EXPECT_EQ(shown(LiveIntakeStatus::playing, 2900ms), QStringLiteral("reserve holding"));
    EXPECT_EQ(shown(LiveIntakeStatus::playing, 2700ms), QStringLiteral("reserve thin"));
    EXPECT_EQ(shown(LiveIntakeStatus::playing, 9s), QStringLiteral("reserve holding"));
    EXPECT_EQ(shown(LiveIntakeStatus::playing, 10200ms), QStringLiteral("reserve holding"));
    EXPECT_EQ(shown(LiveIntakeStatus::playing, 10500ms), QStringLiteral("reserve is comfortable"));
    EXPECT_EQ(shown(LiveIntakeStatus::buffering, 2s), QStringLiteral("reserve thin"));
    // The margin does not delay this change: the word for building up comes at once, as does the
    // one for a stall below.
    EXPECT_EQ(shown(LiveIntakeStatus::buffering, 1450ms), QStringLiteral("building reserve"));
    EXPECT_EQ(shown(LiveIntakeStatus::stalled, 3s), QStringLiteral("hiccup, catching up"));
}

TEST(LiveIntakeLineTest, TheFormatRowNamesTheCodecAndRateAndGreensOnlyALosslessDecoder) {
    LiveIntakeLine line(QStringLiteral("windows-live-intake"));
    // The name given to the constructor is the prefix for the child labels, with "-format",
    // "-weight" and "-speed" added, and the line itself ends in "-line". The labels are found by
    // these names, so renaming one breaks the lookup.
    auto* format = line.findChild<QLabel*>(QStringLiteral("windows-live-intake-format"));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(line.objectName(), QStringLiteral("windows-live-intake-line"));
    LiveIntakeSnapshot s;
    line.setSnapshot(s);
    EXPECT_EQ(format->text(), QStringLiteral("—"));
    // From here the snapshot is filled: 44100 Hz becomes 44.1 kHz, and the measured bitrate goes
    // to the weight label with a "~" in front.
    s.decoderName = QStringLiteral("flac");
    s.sampleRateHz = 44100;
    s.measuredBitrateKbps = 900;
    line.setSnapshot(s);
    EXPECT_EQ(format->text(), QStringLiteral("FLAC · 44.1 kHz"));
    EXPECT_TRUE(format->styleSheet().contains(QStringLiteral("#00ff88")))
        << format->styleSheet().toStdString();
    EXPECT_EQ(line.findChild<QLabel*>(QStringLiteral("windows-live-intake-weight"))->text(),
              QStringLiteral("~900 kbps"));
    // No speed has been put in the snapshot, so its label stays a dash while the others fill in.
    EXPECT_EQ(line.findChild<QLabel*>(QStringLiteral("windows-live-intake-speed"))->text(),
              QStringLiteral("—"));
    // Only the decoder changes. The label that was green a moment ago has to lose the colour, so
    // the style must follow every snapshot and not only be added to.
    s.decoderName = QStringLiteral("pcm_s16le");
    line.setSnapshot(s);
    EXPECT_EQ(format->text(), QStringLiteral("WAV · 44.1 kHz"));
    EXPECT_FALSE(format->styleSheet().contains(QStringLiteral("#00ff88")));
}

TEST(LiveOnAirPanelTest, AFailedStreamShowsTheEnginesErrorAndStallsAreCounted) {
    LiveOnAirPanel panel;
    auto* state = panel.findChild<QLabel*>(QStringLiteral("windows-live-state"));
    auto* error = panel.findChild<QLabel*>(QStringLiteral("windows-live-error"));
    auto* stalls = panel.findChild<QLabel*>(QStringLiteral("windows-live-stalls"));
    // The pointers are used without further checks, so a missing label has to end the test here.
    ASSERT_TRUE(state && error && stalls);
    native_audio::DynamicAudioState engine;
    engine.live = true;
    engine.liveState = native_audio::LiveState::failed;
    // The blanks on both sides are there to be trimmed, as the expected text below shows.
    engine.liveError = QStringLiteral("  HTTP 404  ");
    panel.present(engine);
    EXPECT_EQ(state->text(), QStringLiteral("gave up"));
    // The panel is never shown in this test, and isVisible() would be false for all its children.
    // isHidden() tells whether the label itself was hidden.
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), QStringLiteral("HTTP 404"));
    EXPECT_TRUE(stalls->isHidden());
    // An error of blanks alone trims to nothing. The label is then hidden, so that no empty line
    // is left, although the state is still failed.
    engine.liveError = QStringLiteral("   ");
    engine.liveState = native_audio::LiveState::failed;
    panel.present(engine);
    EXPECT_TRUE(error->isHidden());
    // The same panel goes from failed to playing, which checks that present() replaces what an
    // earlier call showed. The stall label appears once there is a count to show.
    engine.liveState = native_audio::LiveState::playing;
    engine.liveStallCount = 3;
    panel.present(engine);
    EXPECT_EQ(state->text(), QStringLiteral("playing"));
    EXPECT_FALSE(stalls->isHidden());
    EXPECT_EQ(stalls->text(), QStringLiteral("STALLS 3"));
}

TEST(LiveOnAirPanelTest, EveryLiveStateHasItsWord) {
    // The English texts are fetched by name, so the expected words do not depend on the language
    // in force.
    const auto texts = lookupAppLocalizations(u"en").value();
    using S = native_audio::LiveState;
    const std::pair<S, const char*> words[] = {
        {S::off, "air is getting ready"},    {S::connecting, "knocking on the station"},
        {S::buffering, "building reserve"},  {S::playing, "playing"},
        {S::stalled, "hiccup, catching up"}, {S::failed, "gave up"}};
    // A state added later is not covered until it gets a row in the table above.
    for (const auto& [state, word] : words) EXPECT_EQ(liveStateLabel(*texts, state), QString::fromUtf8(word));
}

}  // namespace
}  // namespace torvelina
