// The signal path pane on screen: it sits in the side pane's signal tab and paints what its
// inputs describe, the status rows growing and shrinking with the engine's buffer rows. Hidden
// behind another tab it only keeps what it was given, and shows the latest when it is shown.

#include "app/features/desktop/presentation/signal_path_pane.h"
#include "app/features/desktop/presentation/shell_pages.h"
#include "app/features/desktop/presentation/widgets/live_on_air_panel.h"
#include "app/features/desktop/presentation/widgets/signal_path_elements.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "eq/support/eq_controller_rig.h"
#include "ui/ui_test_support.h"

#include <QImage>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace torvelina {
namespace {

// Feeds playback and engine states to the signal path pane and reads back what its stages and
// status rows show. Some tests hand the pane its inputs directly through present(); the fixture
// further down builds it over providers, where engine reports arrive through the equalizer's
// controller. Widgets are found by object name, and a missing one yields a marker text, so a
// failed comparison shows what was absent and does not dereference null. A hidden pane keeps its
// last picture and takes up the newest inputs when shown.
QString stageValue(const SignalPathPane& pane, const char* name) {
    auto* stage = pane.findChild<SignalStage*>(QStringLiteral("signalStage_") + QLatin1String(name));
    return stage ? stage->value() : QStringLiteral("<no stage>");
}

// A FLAC playing, described by `formatLine` when there is one.
SignalPathInputs playingFlac(std::optional<QString> formatLine = std::nullopt) {
    SignalPathInputs in;
    playback::Track track;
    // Without a format line, the ".flac" path is the one thing in these inputs that names the
    // codec.
    track.id = QStringLiteral("t");
    track.filePath = QStringLiteral("/music/a.flac");
    in.player = playback::PlayerState({.currentTrack = track, .isPlaying = true});
    in.formatLine = std::move(formatLine);
    return in;
}

TEST(DesktopSignalPathPaneTest, TheSignalTabHoldsThePaneInItsScrollingColumn) {
    // The pane is made with neither a container nor a parent, so the test owns it, and the stages
    // checked below show their resting values.
    std::unique_ptr<QWidget> pane(buildSidePane(SidePaneTab::signal, nullptr));
    pane->show();
    auto* signal = qobject_cast<SignalPathPane*>(pane.get());
    ASSERT_NE(signal, nullptr);
    EXPECT_NE(signal->findChild<QScrollArea*>(QStringLiteral("windows-signal-path-scroll")), nullptr);
    EXPECT_EQ(stageValue(*signal, "source"), QStringLiteral("NO SOURCE"));
    EXPECT_EQ(stageValue(*signal, "decoder"), QStringLiteral("IDLE"));
    EXPECT_EQ(stageValue(*signal, "mixer"), QStringLiteral("SYSTEM MIXER"));
}

TEST(DesktopSignalPathPaneTest, ThePaneShowsTheInputsItIsGivenAndFollowsTheirChanges) {
    SignalPathPane pane(nullptr);
    pane.resize(288, 900);
    pane.show();
    auto engine = std::make_shared<native_audio::DynamicAudioState>();
    // Exclusive output, full volume and a lossless source together lead to the "BIT-PERFECT"
    // verdict below.
    engine->loaded = engine->playing = engine->exclusiveActive = true;
    engine->sampleRateHz = 44100;
    engine->outputBits = 16;
    engine->volume = 1.0;
    engine->deviceName = QStringLiteral("USB DAC");
    SignalPathInputs in = playingFlac();
    in.dynamicState = engine;
    pane.present(in);

    EXPECT_EQ(stageValue(pane, "source"), QStringLiteral("FLAC"));
    // This pointer is used again after the second present(): the stage widget stays and only its
    // value and gradient change.
    auto* source = pane.findChild<SignalStage*>(QStringLiteral("signalStage_source"));
    EXPECT_TRUE(source->hasGradient()) << "a bare lossless codec name is drawn in its gradient";
    EXPECT_EQ(stageValue(pane, "output"), QStringLiteral("ALSA EXCLUSIVE | USB DAC | 44100 Hz · 16-bit"));
    auto* mixer = pane.findChild<SignalStage*>(QStringLiteral("signalStage_mixer"));
    EXPECT_EQ(mixer->title(), QStringLiteral("MIXER"));
    EXPECT_TRUE(mixer->hasGradient());
    auto lines = pane.findChildren<SignalStatusLine*>();
    // 14 rows with the engine's state; without it 11 remain, so three rows depend on the engine.
    EXPECT_EQ(lines.size(), 14);
    auto* verdict = pane.findChild<SignalStatusLine*>(QStringLiteral("signalStatus_Signal status"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->row().value, QStringLiteral("BIT-PERFECT"));
    // The panel exists even when nothing is live and is merely hidden, so it can be found here
    // without a null check.
    EXPECT_TRUE(pane.findChild<LiveOnAirPanel*>()->isHidden());

    // A full format line is plain; the engine letting go drops the buffer rows.
    in.formatLine = QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo");
    // This drops only the inputs' reference; the local engine pointer still holds the state. With
    // no state to judge, the verdict turns to "DIRECT".
    in.dynamicState.reset();
    pane.present(in);
    EXPECT_EQ(stageValue(pane, "source"), QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    EXPECT_FALSE(source->hasGradient());
    EXPECT_EQ(pane.findChildren<SignalStatusLine*>().size(), 11);
    // The set of rows has changed, so the row is looked up again and the earlier pointer is not
    // relied on.
    verdict = pane.findChild<SignalStatusLine*>(QStringLiteral("signalStatus_Signal status"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->row().value, QStringLiteral("DIRECT"));

    // Grabbing the pane runs its painting code. Only the existence of a picture is checked, not
    // its pixels.
    const QImage picture = pane.grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST(DesktopSignalPathPaneTest, ALiveStreamShowsTheOnAirPanel) {
    SignalPathPane pane(nullptr);
    pane.show();
    auto engine = std::make_shared<native_audio::DynamicAudioState>();
    // Loaded and live are enough to bring up the panel: the stream is still buffering and playing
    // is not set.
    engine->loaded = engine->live = true;
    engine->liveState = native_audio::LiveState::buffering;
    SignalPathInputs in;
    in.dynamicState = engine;
    pane.present(in);
    auto* panel = pane.findChild<LiveOnAirPanel*>(QStringLiteral("windows-live-on-air"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
}

TEST(DesktopSignalPathPaneTest, AHiddenPaneShowsWhatItWasGivenOnceItIsShownAgain) {
    SignalPathPane pane(nullptr);
    pane.show();
    pane.present(playingFlac(QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo")));
    pane.hide();
    // Two inputs arrive while hidden. The 96 kHz one is replaced by the 48 kHz one before anything
    // is shown, so it must not appear later.
    pane.present(playingFlac(QStringLiteral("FLAC • 96 kHz • 24 bit • Stereo")));
    pane.present(playingFlac(QStringLiteral("FLAC • 48 kHz • 16 bit • Stereo")));
    EXPECT_EQ(stageValue(pane, "source"), QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"))
        << "nothing is worked out for a hidden pane";

    pane.show();
    // The new value is there straight after show(), with no turn of the event loop in between.
    EXPECT_EQ(stageValue(pane, "source"), QStringLiteral("FLAC • 48 kHz • 16 bit • Stereo"));
    EXPECT_EQ(pane.view().source, QStringLiteral("FLAC • 48 kHz • 16 bit • Stereo"));
}

// The pane over the program's providers, the equalizer's engine reports coming from a fake.
class SignalPathPaneOverProvidersTest : public ::testing::Test {
protected:
    // The order matters: the rig is started first, the override has to be in the list before the
    // container is built from it, and the pane needs the finished container.
    SignalPathPaneOverProvidersTest() {
        rig.start();
        std::vector<Override> overrides = prefs.overrides();
        overrides.push_back(eqProvider.overrideWith([this](Ref&) { return rig.controller; }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        pane = std::make_unique<SignalPathPane>(container.get());
        pane->resize(288, 900);
    }
    ~SignalPathPaneOverProvidersTest() override {
        // The pane goes before the container whose raw pointer it was given.
        pane.reset();
        container->dispose();
    }

    // A report of the engine playing with its buffer this full (of 1000 frames), `moved` on.
    void report(qint64 fillFrames, int moved = 0) {
        // Each report is a new object, so states already handed over are not changed afterwards. A
        // fill of 500 out of 1000 frames reads as 50%.
        auto state = std::make_shared<native_audio::DynamicAudioState>();
        state->loaded = state->playing = true;
        state->sampleRateHz = 44100;
        state->bufferCapacityFrames = 1000;
        state->bufferFillFrames = fillFrames;
        // The position and spectrum move along with the fill, as in a playing engine: moved = 2
        // gives 66 ms and 0.002 in each bin.
        state->position = std::chrono::milliseconds(33 * moved);
        state->spectrum = QList<double>(native_audio::DynamicAudioState::kSpectrumBins, 0.001 * moved);
        rig.engine->states.add(std::move(state));
    }
    // The label is part of the row's object name, so it must match the text on the pane exactly.
    QString row(const QString& label) const {
        auto* line = pane->findChild<SignalStatusLine*>(QStringLiteral("signalStatus_") + label);
        return line ? line->row().value : QStringLiteral("<no row>");
    }

    // Members are destroyed in reverse order, so the preferences and the rig outlive the container
    // and the pane that use them.
    testing::TempPreferences prefs;
    eq_test::ControllerRig rig;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<SignalPathPane> pane;
};

TEST_F(SignalPathPaneOverProvidersTest, EngineReportsReachThePaneWhileShownAndCatchUpWhenShownAgain) {
    pane->show();
    report(500);
    EXPECT_EQ(row(QStringLiteral("PCM buffer")), QStringLiteral("50%"));
    EXPECT_EQ(row(QStringLiteral("Output mode")), QStringLiteral("ALSA SHARED"));

    pane->hide();
    // The fill rises to 75% and then 80% while hidden. The pane stays at 50%, then goes straight
    // to the last value when shown.
    report(750, 1);
    report(800, 2);
    EXPECT_EQ(row(QStringLiteral("PCM buffer")), QStringLiteral("50%"))
        << "nothing is worked out while hidden";

    pane->show();
    EXPECT_EQ(row(QStringLiteral("PCM buffer")), QStringLiteral("80%"));

    // A null report means there is no engine state: the buffer row disappears and the output mode
    // falls back to "COMPATIBLE".
    rig.engine->states.add(nullptr);
    EXPECT_EQ(row(QStringLiteral("PCM buffer")), QStringLiteral("<no row>"));
    EXPECT_EQ(row(QStringLiteral("Output mode")), QStringLiteral("COMPATIBLE"));
}

TEST_F(SignalPathPaneOverProvidersTest, DrivingModeKeepsTheOnAirReserveGaugeGrey) {
    // QColor::rgb() gives an opaque value, so the constant needs FF as its alpha byte for the
    // comparison to work.
    const QRgb grey = 0xFF9E9E9E;
    const auto gaugeOf = [](const SignalPathPane& shown) {
        return shown.findChild<radio::LiveBufferGauge*>(QStringLiteral("windows-live-buffer"));
    };
    pane->show();
    ASSERT_NE(gaugeOf(*pane), nullptr);
    EXPECT_NE(gaugeOf(*pane)->gaugeColour().rgb(), grey);
    // The gauge follows the switch at once, without settling. Toggling it a second time below must
    // free both panes' gauges from the grey.
    container->notifier(quietDrivingProvider).toggle();
    EXPECT_EQ(gaugeOf(*pane)->gaugeColour().rgb(), grey);
    // A pane made while driving starts grey.
    SignalPathPane another(container.get());
    EXPECT_EQ(gaugeOf(another)->gaugeColour().rgb(), grey);
    container->notifier(quietDrivingProvider).toggle();
    EXPECT_NE(gaugeOf(*pane)->gaugeColour().rgb(), grey);
    EXPECT_NE(gaugeOf(another)->gaugeColour().rgb(), grey);
}

TEST(SignalPathElements, TextsCutShortEndInAnEllipsisAndShowWhollyAsATooltip) {
    SignalStage stage(QStringLiteral("OUTPUT"), SignalStage::Kind::text);
    const QString longWord = QStringLiteral("alsa_output.usb-Manufacturer_Long_Device_Name-00.analog-stereo");
    stage.setValue(QStringLiteral("OUTPUT"), QStringLiteral("Shared ") + longWord);
    // The height is taken from the stage itself for this width, so the text is cut short for lack
    // of width and not because of an arbitrary height.
    stage.resize(160, stage.heightForWidth(160));
    stage.show();
    // A stage's tooltip holds the value alone, while a status line's tooltip further down also
    // carries its label.
    EXPECT_EQ(stage.toolTip(), QStringLiteral("Shared ") + longWord);
    stage.setValue(QStringLiteral("OUTPUT"), QStringLiteral("ALSA"));
    EXPECT_EQ(stage.toolTip(), QString()) << "a text that fits has no tooltip";

    // The long word is not painted cut off at the box's edge: its line ends in an ellipsis.
    stage.setValue(QStringLiteral("OUTPUT"), longWord);
    QImage image(stage.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before the stage is drawn over it.
    image.fill(Qt::black);
    stage.render(&image);
    // The rightmost column is compared with its own top pixel and not with a fixed colour, so any
    // even background passes and a letter cut off at the edge does not.
    const int right = stage.width() - 1;
    for (int y = 0; y < image.height(); ++y)
        ASSERT_EQ(image.pixel(right, y), image.pixel(right, 0)) << "ink reaches the right edge at row " << y;

    SignalStatusLine line;
    line.setRow({QStringLiteral("Output device"), QStringLiteral("Built-in Audio Analog Stereo (PipeWire)"),
                 SignalTone::ok});
    line.resize(150, 18);
    line.show();
    EXPECT_EQ(line.toolTip(), QStringLiteral("Output device: Built-in Audio Analog Stereo (PipeWire)"));
    // Resizing alone must update the tooltip: at 150 pixels the text is cut, at 600 it fits and
    // the tooltip is cleared.
    line.resize(600, 18);
    EXPECT_EQ(line.toolTip(), QString());
}

}  // namespace
}  // namespace torvelina
