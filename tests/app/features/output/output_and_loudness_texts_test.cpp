// What the output and loudness sections say: the output status line's six cases, the gain as
// the loudness section writes it, and the loudness switch's subtitle, progress and status.

#include "app/core/localization/l10n.h"
#include "app/features/output/presentation/widgets/output_status.h"
#include "app/features/settings/presentation/widgets/loudness_status.h"

#include <functional>

#include "support/in_language.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;

class SectionTexts : public torvelina::testing::InLanguage {};

// Each row sets inputs that more than one case could claim, so the table fixes the order of
// precedence as well as the texts. Inputs a row leaves out keep their defaults, which is why a new
// field in OutputStatusInputs needs a default that leaves these rows as they are.
TEST_F(SectionTexts, TheOutputStatusLineShowsTheFirstCaseThatHolds) {
    using Tone = OutputStatusLine::Tone;
    using Icon = OutputStatusLine::Icon;
    // One row pairs the inputs with the three parts of the line expected from them: text, tone and
    // icon.
    struct Case {
        OutputStatusInputs inputs;
        QString text;
        Tone tone;
        Icon icon;
    };
    // The first row carries this summary with the switch off and must not show it. The second row
    // must show it unchanged, as the status text comes straight from the input.
    const QString summary = QStringLiteral("Active • 96 kHz • 24 bit exclusive");
    // The order of the rows follows the precedence. Off wins even while exclusive output is
    // active; active exclusive output wins over a note; a note wins over the device's abilities.
    // The fourth row holds a note that is present but empty, and it must fall through as if there
    // were no note. After that, playing decides between waiting and not captured for a device that
    // supports exclusive mode.
    const Case cases[] = {
        {{.enabled = false, .exclusiveActive = true, .outputSummary = summary},
         t().wBitPerfectOffExplain(),
         Tone::secondary,
         Icon::information},
        {{.enabled = true,
          .exclusiveActive = true,
          .outputSummary = summary,
          .bitPerfectNote = QString("note")},
         summary,
         Tone::green,
         Icon::checkCircle},
        {{.enabled = true, .bitPerfectNote = QString("The card is busy"), .selectedSupportsBitPerfect = true},
         "The card is busy",
         Tone::orange,
         Icon::error},
        {{.enabled = true, .bitPerfectNote = QString(), .selectedSupportsBitPerfect = true, .playing = false},
         "On. The DAC will be captured when a song starts.",
         Tone::secondary,
         Icon::hourglass},
        {{.enabled = true, .selectedSupportsBitPerfect = true, .playing = true},
         t().wBitPerfectOnNotCaptured(),
         Tone::orange,
         Icon::error},
        {{.enabled = true, .selectedSupportsBitPerfect = false, .playing = true},
         "The selected device won't let us into exclusive mode. Choose a DAC that supports it.",
         Tone::orange,
         Icon::error},
    };
    for (const Case& c : cases) {
        // The whole line is compared at once, so a right text with a wrong tone or icon fails too.
        // The text is streamed out to tell which row broke.
        const OutputStatusLine line = describeOutputStatus(c.inputs, t());
        EXPECT_EQ(line, (OutputStatusLine{c.text, c.tone, c.icon})) << line.text.toStdString();
    }
}

TEST_F(SectionTexts, GainsAreWrittenWithOneDecimalAndATrueMinusSign) {
    // Rounding comes before the sign is chosen: -0.04 rounds to zero at one decimal, so neither a
    // minus nor a decimal may remain.
    EXPECT_EQ(formatLoudnessDb(-0.04), QStringLiteral("0 dB"));
    EXPECT_EQ(formatLoudnessDb(0.0), QStringLiteral("0 dB"));
    EXPECT_EQ(formatLoudnessDb(2.5), QStringLiteral("+2.5 dB"));
    // The minus is U+2212, not the ASCII hyphen, so a comparison with a typed "-3.0 dB" would
    // fail.
    EXPECT_EQ(formatLoudnessDb(-3), QString(QChar(0x2212)) + QStringLiteral("3.0 dB"));
    // -11.96 rounds to 12.0, and the trailing zero stays; zero alone is written without a decimal.
    EXPECT_EQ(formatLoudnessDb(-11.96), QString(QChar(0x2212)) + QStringLiteral("12.0 dB"));
    // formatLoudnessDb takes no texts as an argument, so it has to follow the current language by
    // itself. German brings the decimal comma, and the unit is read from L10n::current() after the
    // switch for the same reason.
    useLanguage("de");
    EXPECT_EQ(formatLoudnessDb(2.5), QStringLiteral("+2,5 ") + L10n::current().unitDb());
    EXPECT_EQ(formatLoudnessDb(-3),
              QString(QChar(0x2212)) + QStringLiteral("3,0 ") + L10n::current().unitDb());
}

TEST_F(SectionTexts, TheLoudnessSubtitleProgressAndStatusFollowTheMeasuring) {
    // 120 of 500 measured gives a progress of 120 / 500 = 0.24. No gain is passed, so the status
    // must say that there is no correction, though the switch is on.
    const LoudnessView measuring =
        describeLoudness({.enabled = true, .scanned = 120, .total = 500, .measuring = true}, t());
    EXPECT_EQ(measuring.subtitle, QStringLiteral("Analyzed 120 of 500"));
    // This must be an ASSERT, because the next check dereferences the optional.
    ASSERT_TRUE(measuring.progress);
    EXPECT_DOUBLE_EQ(*measuring.progress, 0.24);
    EXPECT_EQ(measuring.status, LoudnessView::Status::noCorrection);

    // More scanned than the total, 530 against 500, is shown as 500 of 500. Measuring is left out
    // here, and the bar goes with it.
    const LoudnessView done = describeLoudness({.enabled = true, .scanned = 530, .total = 500}, t());
    EXPECT_EQ(done.subtitle, QStringLiteral("Analyzed 500 of 500"));
    EXPECT_FALSE(done.progress);
    // Two streams of the library are never measured: once the loop is through, no bar stays.
    const LoudnessView throughWithStreams = describeLoudness({.enabled = true, .scanned = 498, .total = 500}, t());
    EXPECT_EQ(throughWithStreams.subtitle, QStringLiteral("Analyzed 498 of 500"));
    EXPECT_FALSE(throughWithStreams.progress);

    // A total of zero gets its own text and no progress, so 0 / 0 never reaches the bar.
    const LoudnessView empty = describeLoudness({.enabled = true, .scanned = 0, .total = 0}, t());
    EXPECT_EQ(empty.subtitle, QStringLiteral("Library is empty — nothing to analyze"));
    EXPECT_FALSE(empty.progress);

    // The switch being off outranks the rest: neither the partial count of 1 of 5 nor the gain of
    // -3 may show.
    const LoudnessView off =
        describeLoudness({.enabled = false, .scanned = 1, .total = 5, .gainDb = -3}, t());
    EXPECT_EQ(off.subtitle, QStringLiteral("Tracks currently play at their recorded loudness"));
    EXPECT_FALSE(off.progress);
    EXPECT_EQ(off.status, LoudnessView::Status::none);

    // The status depends on a gain being there, not on its size: -0.04 is written as 0 dB and
    // still counts as a correction.
    const LoudnessView almostZero = describeLoudness({.enabled = true, .total = 1, .gainDb = -0.04}, t());
    EXPECT_EQ(almostZero.statusText, QStringLiteral("Current track: 0 dB."));
    EXPECT_EQ(almostZero.status, LoudnessView::Status::correction);

    const LoudnessView shared = describeLoudness({.enabled = true, .total = 1, .gainDb = -3}, t());
    EXPECT_EQ(shared.statusText, "Current track: " + QString(QChar(0x2212)) + "3.0 dB.");
    EXPECT_TRUE(shared.secondLine.isEmpty());
    // The same gain as in the shared case, with exclusive output as the one difference, so the
    // second line can come from nothing else.
    const LoudnessView exclusive =
        describeLoudness({.enabled = true, .total = 1, .gainDb = -3, .exclusiveActive = true}, t());
    EXPECT_EQ(exclusive.secondLine, t().wLoudnessNotBitPerfect());
}

// The section words the line again only when the engine facts differ: for every change of the
// engine's state, the facts differ exactly when the line does.
TEST_F(SectionTexts, TheOutputFactsChangeExactlyWhenTheStatusLineDoes) {
    native_audio::DynamicAudioState exclusive;
    exclusive.loaded = exclusive.playing = exclusive.exclusiveActive = true;
    exclusive.sampleRateHz = 96000;
    exclusive.outputBits = 24;
    // Copied from the exclusive state, so rate and bits are equal and the two bases differ just in
    // the exclusive flag and the note.
    native_audio::DynamicAudioState shared = exclusive;
    shared.exclusiveActive = false;
    shared.bitPerfectNote = QStringLiteral("The card is busy");
    // Each row applies one change to one base. The shared rows for rate and bits matter because
    // the line shows the note there, so those values must not count as a difference.
    struct Case {
        const char* what;
        const native_audio::DynamicAudioState* base;
        std::function<void(native_audio::DynamicAudioState&)> change;
    } cases[] = {
        {"exclusive: position", &exclusive, [](auto& e) { e.position = std::chrono::milliseconds(33); }},
        {"exclusive: spectrum", &exclusive, [](auto& e) { e.spectrum = QList<double>(192, 0.3); }},
        {"exclusive: a note", &exclusive, [](auto& e) { e.bitPerfectNote = QStringLiteral("note"); }},
        {"exclusive: 16 bit", &exclusive, [](auto& e) { e.outputBits = 16; }},
        {"exclusive: 48 kHz", &exclusive, [](auto& e) { e.sampleRateHz = 48000; }},
        {"exclusive to shared", &exclusive, [](auto& e) { e.exclusiveActive = false; }},
        {"shared: 48 kHz", &shared, [](auto& e) { e.sampleRateHz = 48000; }},
        {"shared: 16 bit", &shared, [](auto& e) { e.outputBits = 16; }},
        {"shared: another note", &shared, [](auto& e) { e.bitPerfectNote = QStringLiteral("Unplugged"); }},
        {"shared: no note", &shared, [](auto& e) { e.bitPerfectNote.reset(); }},
    };
    // The line is built from the facts alone, the same way for the base and the changed state, so
    // anything the facts leave out cannot reach the text.
    const auto line = [this](const native_audio::DynamicAudioState& engine) {
        return describeOutputStatus(outputStatusInputs(true, true, true, outputEngineFacts(engine)), t());
    };
    for (const Case& c : cases) {
        // The change works on a copy; the bases are shared by several rows and must stay as they
        // were set up.
        native_audio::DynamicAudioState changed = *c.base;
        c.change(changed);
        // Both sides are "did it differ", so the check fails in both directions: facts that change
        // without a new line, and a new line the facts would miss. A new position should give
        // false on both sides, 16 bit on the exclusive base true on both.
        EXPECT_EQ(!(outputEngineFacts(changed) == outputEngineFacts(*c.base)),
                  !(line(changed) == line(*c.base)))
            << c.what;
    }
    EXPECT_EQ(line(exclusive).text, QStringLiteral("Active • 96 kHz • 24 bit exclusive"));
}

}  // namespace
