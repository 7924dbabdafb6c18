// The format bar, the signal lamp and the signal path page on screen: when the bar takes no
// space, how its codec label is painted, its output row, a click beside the label opening the
// page; the lamp's breathing; the page while a track is probed and without a track.

#include "app/core/navigation/navigation_stack.h"
#include "app/features/player/presentation/pages/signal_path_page.h"
#include "app/features/player/presentation/widgets/now_playing_format_bar.h"
#include "app/features/player/presentation/widgets/tract_lamp_dot.h"
#include "app/shared/widgets/icon_button.h"
#include "tests/support/drain_events.h"
#include "app/core/localization/l10n.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using testing_support::drainEvents;

// Gives hand-made formats and lamp states to the bar, the lamp and the signal path page, with no
// player behind them, and checks texts, visibility and navigation. The builder formatOf sets
// channels and bit depth only along with a sample rate, so a call without a rate describes a track
// of which just the codec is known. Its output label has a default; passing an empty string takes
// the output row away. The fixture loads the English table before each test, which the expected
// texts rely on.
playback::NowPlayingFormat formatOf(const char* codecId, std::optional<std::int64_t> rate,
                                    const QString& output = QStringLiteral("via the system mixer")) {
    playback::NowPlayingFormat format;
    playback::TrackFormatInfo info;
    info.codecId = QString::fromLatin1(codecId);
    info.sampleRateHz = rate;
    if (rate) {
        info.channels = 2;
        info.bitDepth = 16;
    }
    format.trackInfo = info;
    format.outputLabel = output;
    return format;
}

class FormatBarTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
    // The text table is shared by the whole process, so it is put back and later tests do not
    // inherit the English one.
    void TearDown() override { L10n::resetToStartupStateForTests(); }
};

TEST_F(FormatBarTest, TheBarTakesNoSpaceWithoutAFormatLine) {
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* bar = new NowPlayingFormatBar(nullptr, &host);
    column->addWidget(bar);
    // The host is shown so that isHidden() below tells of the bar's own state.
    host.show();
    bar->setFormat(std::nullopt);
    EXPECT_TRUE(bar->isHidden()) << "still probing";
    // A format without facts is a different input from no format at all, yet both must free the
    // space.
    bar->setFormat(playback::NowPlayingFormat{});
    EXPECT_TRUE(bar->isHidden()) << "no facts: an empty line";
    bar->setFormat(formatOf("audio/flac", 44100));
    EXPECT_FALSE(bar->isHidden());
    // 44100 Hz is written as 44.1 kHz, and two channels as Stereo.
    EXPECT_EQ(bar->shownText(), QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    bar->setPlaced(false);  // a station's block takes the place
    // The format is still set; not being placed is enough to hide the bar.
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(FormatBarTest, ALabelWithoutADetailLineStandsAlone) {
    NowPlayingFormatBar bar(nullptr);
    bar.setFormat(formatOf("audio/flac", std::nullopt));
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.shownText(), QStringLiteral("FLAC"));
    // With no detail to follow, a separator must not be left behind the codec.
    EXPECT_FALSE(bar.shownText().contains(QStringLiteral(" • ")));
}

TEST_F(FormatBarTest, DsdIsGreenLosslessIsCyanToVioletAndTheRestPlain) {
    struct Row {
        const char* label;
        CodecPaint paint;
    };
    // The paint goes by the exact label: DSF and DFF count as dsd, while the word DSD itself falls
    // under plain.
    for (const Row& row : {Row{"DSF", CodecPaint::dsd}, Row{"DFF", CodecPaint::dsd}, Row{"FLAC", CodecPaint::lossless},
                           Row{"WavPack", CodecPaint::lossless}, Row{"MP3", CodecPaint::plain},
                           Row{"Opus", CodecPaint::plain}, Row{"DSD", CodecPaint::plain}})
        EXPECT_EQ(codecPaintOf(QString::fromLatin1(row.label)), row.paint) << row.label;
    NowPlayingFormatBar bar(nullptr);
    bar.setFormat(formatOf("audio/x-dsf", 2822400));
    // The codec id is first turned into the label DSF, and the paint on the widget agrees with
    // that label.
    EXPECT_EQ(bar.codecLabel()->text(), QStringLiteral("DSF"));
    EXPECT_EQ(bar.codecLabel()->paint(), CodecPaint::dsd);
}

TEST_F(FormatBarTest, TheOutputRowNeedsAnOutputLabel) {
    NowPlayingFormatBar bar(nullptr);
    // The empty string replaces the default output label; the rest of the format matches the
    // second call, so only the label decides about the row.
    bar.setFormat(formatOf("audio/flac", 44100, QString()));
    EXPECT_TRUE(bar.outputRow()->isHidden());
    bar.setFormat(formatOf("audio/flac", 44100));
    EXPECT_FALSE(bar.outputRow()->isHidden());
    EXPECT_EQ(bar.outputLabel()->text(), QStringLiteral("via the system mixer"));
    EXPECT_EQ(bar.lamp()->dotSize(), 13);
}

TEST_F(FormatBarTest, AClickBesideTheLabelOpensTheSignalPathPage) {
    NavigationStack stack;
    stack.resize(480, 640);
    auto* home = new QWidget;
    auto* column = new QVBoxLayout(home);
    auto* bar = new NowPlayingFormatBar(nullptr, home);
    column->addWidget(bar);
    // The stretch takes up the remaining height, so the bar stays at the top at its own height.
    column->addStretch(1);
    stack.setHome(home);
    stack.show();
    bar->setFormat(formatOf("audio/flac", 44100));
    drainEvents();
    // A width over 300 makes sure that the click at x = 4 lands well away from the centred label.
    ASSERT_GT(bar->width(), 300);
    // The blank left of the centred label.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(4, bar->height() / 2));
    stack.finishTransition();
    // The depth counts the home page too, so 2 means one page was opened.
    ASSERT_EQ(stack.depth(), 2);
    auto* page = qobject_cast<SignalPathPage*>(stack.top());
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    stack.finishTransition();
    // Back at depth 1, so the 2 after the key press can only come from a newly opened page.
    EXPECT_EQ(stack.depth(), 1);
    // From the keyboard as well.
    QTest::keyClick(bar, Qt::Key_Return);
    stack.finishTransition();
    EXPECT_EQ(stack.depth(), 2);
}

TEST_F(FormatBarTest, OnlyAProcessedConverterPathBreathesAndOnlyWhilePlaying) {
    TractLampDot dot(nullptr, 13);
    // The second value tells whether something is playing. A mixer path that plays is lit in full
    // but steady.
    dot.setLamp({TractLampState::mixer, true});
    EXPECT_FALSE(dot.breathing());
    EXPECT_DOUBLE_EQ(dot.dotOpacity(), 1.0);
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("System mixer"));
    dot.setLamp({TractLampState::ostirDsp, true});
    EXPECT_TRUE(dot.breathing());
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("DAC, with processing"));
    // Same path, no longer playing: the breath must go back to 0 at once, and the dot dims to
    // 0.45.
    dot.setLamp({TractLampState::ostirDsp, false});
    EXPECT_FALSE(dot.breathing());
    EXPECT_DOUBLE_EQ(dot.breath(), 0.0);
    EXPECT_DOUBLE_EQ(dot.dotOpacity(), 0.45);
    // Playing through the converter without processing is steady as well, so it is the processing
    // that makes the lamp breathe.
    dot.setLamp({TractLampState::bitPerfect, true});
    EXPECT_FALSE(dot.breathing());
    EXPECT_DOUBLE_EQ(dot.dotOpacity(), 1.0);
    EXPECT_EQ(dot.accessibleName(), QStringLiteral("DAC, bit-perfect"));
}

TEST_F(FormatBarTest, ThePageSaysNothingIsPlayingOnlyWhileATrackIsProbed) {
    SignalPathPage page(nullptr);
    // No format at all stands for a track still being probed.
    page.present(std::nullopt, {});
    EXPECT_TRUE(page.showsNothingPlaying());
    // A format that knows only its output is the case without a track: the page then lists its
    // five steps instead of the message.
    playback::NowPlayingFormat none;
    none.outputLabel = QStringLiteral("via the system mixer");
    page.present(none, {});
    EXPECT_FALSE(page.showsNothingPlaying());
    const char* names[] = {"source", "decoder", "rate", "processing", "output"};
    for (int i = 0; i < 5; ++i) {
        auto* box = page.findChild<SignalPathStepBox*>(QStringLiteral("signalPathStep_") + QLatin1String(names[i]));
        // The object name and the index must lead to the same box, which also fixes the order of
        // the steps.
        ASSERT_EQ(box, page.stepBox(i)) << names[i];
        EXPECT_FALSE(box->step().value.isEmpty()) << names[i];
    }
    EXPECT_EQ(page.stepBox(0)->step().value, QStringLiteral("Unknown"));
    EXPECT_EQ(page.verdictText(), QStringLiteral("What reached your ears is what is in the file"));

    // One flag has to show in two places: step 3, processing, names the equalizer, and the verdict
    // changes from untouched to changed.
    SoundPathFacts shaped;
    shaped.equalizer = true;
    page.present(formatOf("audio/flac", 44100), shaped);
    EXPECT_EQ(page.stepBox(3)->step().value, QStringLiteral("Equalizer"));
    EXPECT_EQ(page.verdictText(), QStringLiteral("Changed on the way: Equalizer"));
}

}  // namespace
}  // namespace torvelina::player
