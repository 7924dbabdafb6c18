// The signal path pane on screen: it sits in the side pane's signal tab and paints what its
// inputs describe, the status rows growing and shrinking with the engine's buffer rows.

#include "app/features/windows/presentation/widgets/windows_live_on_air_panel.h"
#include "app/features/windows/presentation/widgets/windows_signal_path_elements.h"
#include "app/features/windows/presentation/windows_shell_pages.h"
#include "app/features/windows/presentation/windows_signal_path_pane.h"

#include <QImage>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace torvelina {
namespace {

QString stageValue(const WindowsSignalPathPane& pane, const char* name) {
    auto* stage = pane.findChild<WindowsSignalStage*>(QStringLiteral("signalStage_") + QLatin1String(name));
    return stage ? stage->value() : QStringLiteral("<no stage>");
}

TEST(WindowsSignalPathPaneTest, TheSignalTabHoldsThePaneInItsScrollingColumn) {
    std::unique_ptr<QWidget> pane(buildWindowsSidePane(WindowsSidePaneTab::signal, nullptr));
    auto* signal = qobject_cast<WindowsSignalPathPane*>(pane.get());
    ASSERT_NE(signal, nullptr);
    EXPECT_NE(signal->findChild<QScrollArea*>(QStringLiteral("windows-signal-path-scroll")), nullptr);
    EXPECT_EQ(stageValue(*signal, "source"), QStringLiteral("NO SOURCE"));
    EXPECT_EQ(stageValue(*signal, "decoder"), QStringLiteral("IDLE"));
    EXPECT_EQ(stageValue(*signal, "mixer"), QStringLiteral("NOT AVAILABLE"));
}

TEST(WindowsSignalPathPaneTest, ThePaneShowsTheInputsItIsGivenAndFollowsTheirChanges) {
    WindowsSignalPathPane pane(nullptr);
    pane.resize(288, 900);
    auto engine = std::make_shared<native_audio::WindowsDynamicAudioState>();
    engine->loaded = engine->playing = engine->exclusiveActive = true;
    engine->sampleRateHz = 44100;
    engine->outputBits = 16;
    engine->volume = 1.0;
    engine->deviceName = QStringLiteral("USB DAC");
    WindowsSignalPathInputs in;
    player::Track track;
    track.id = QStringLiteral("t");
    track.filePath = QStringLiteral("/music/a.flac");
    in.player = player::PlayerState({.currentTrack = track, .isPlaying = true});
    in.dynamicState = engine;
    pane.present(in);

    EXPECT_EQ(stageValue(pane, "source"), QStringLiteral("FLAC"));
    auto* source = pane.findChild<WindowsSignalStage*>(QStringLiteral("signalStage_source"));
    EXPECT_TRUE(source->hasGradient()) << "a bare lossless codec name is drawn in its gradient";
    EXPECT_EQ(stageValue(pane, "output"), QStringLiteral("ALSA EXCLUSIVE | USB DAC | 44100 Hz · 16-bit"));
    auto* mixer = pane.findChild<WindowsSignalStage*>(QStringLiteral("signalStage_mixer"));
    EXPECT_EQ(mixer->title(), QStringLiteral("MIXER"));
    EXPECT_TRUE(mixer->hasGradient());
    auto lines = pane.findChildren<WindowsSignalStatusLine*>();
    EXPECT_EQ(lines.size(), 14);
    auto* verdict = pane.findChild<WindowsSignalStatusLine*>(QStringLiteral("signalStatus_Signal status"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->row().value, QStringLiteral("BIT-PERFECT"));
    EXPECT_TRUE(pane.findChild<WindowsLiveOnAirPanel*>()->isHidden());

    // A full format line is plain; the engine letting go drops the buffer rows.
    in.formatLine = QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo");
    in.dynamicState.reset();
    pane.present(in);
    EXPECT_EQ(stageValue(pane, "source"), QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    EXPECT_FALSE(source->hasGradient());
    EXPECT_EQ(pane.findChildren<WindowsSignalStatusLine*>().size(), 11);
    verdict = pane.findChild<WindowsSignalStatusLine*>(QStringLiteral("signalStatus_Signal status"));
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->row().value, QStringLiteral("DIRECT"));

    const QImage picture = pane.grab().toImage();
    EXPECT_FALSE(picture.isNull());
}

TEST(WindowsSignalPathPaneTest, ALiveStreamShowsTheOnAirPanel) {
    WindowsSignalPathPane pane(nullptr);
    auto engine = std::make_shared<native_audio::WindowsDynamicAudioState>();
    engine->loaded = engine->live = true;
    engine->liveState = native_audio::WindowsLiveState::buffering;
    WindowsSignalPathInputs in;
    in.dynamicState = engine;
    pane.present(in);
    auto* panel = pane.findChild<WindowsLiveOnAirPanel*>(QStringLiteral("windows-live-on-air"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
}

}  // namespace
}  // namespace torvelina
