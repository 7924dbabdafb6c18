// The signal path pane's texts: where the sound comes from, what shapes it, how it leaves, the
// status rows with their tones and the verdict.

#include "app/features/windows/domain/windows_signal_path.h"
#include "app/features/windows/domain/windows_signal_path_view.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using native_audio::WindowsAudioEngineCapabilities;
using native_audio::WindowsDynamicAudioState;
using player::PlayerState;
using player::Track;
using Tone = WindowsSignalTone;

Track trackAt(const QString& path, const QString& id = QStringLiteral("t1")) {
    Track track;
    track.id = id;
    track.filePath = path;
    return track;
}

WindowsAudioEngineCapabilities capabilities() {
    WindowsAudioEngineCapabilities c;
    c.nativeBridgeAvailable = true;
    c.defaultOutputDevice = QStringLiteral("Studio Card");
    c.sharedMixFormatAvailable = true;
    c.sharedMixSampleRateHz = 48000;
    c.sharedMixChannels = 2;
    c.sharedMixBitsPerSample = 32;
    c.sharedMixValidBitsPerSample = 32;
    c.sharedMixIsFloat = true;
    return c;
}

// The engine holding a file in exclusive output, nothing shaping it.
std::shared_ptr<WindowsDynamicAudioState> exclusiveEngine() {
    auto e = std::make_shared<WindowsDynamicAudioState>();
    e->loaded = true;
    e->playing = true;
    e->exclusiveActive = true;
    e->deviceName = QStringLiteral("USB DAC");
    e->sampleRateHz = 96000;
    e->outputBits = 24;
    e->volume = 1.0;
    e->bufferCapacityFrames = 1000;
    e->bufferFillFrames = 500;
    return e;
}

WindowsSignalPathInputs playing(const std::shared_ptr<WindowsDynamicAudioState>& engine,
                                double balanceDb = 0.0) {
    WindowsSignalPathInputs in;
    in.player = PlayerState({.currentTrack = trackAt(QStringLiteral("/music/a.flac")),
                             .isPlaying = true,
                             .stereoBalanceDb = balanceDb});
    in.capabilities = capabilities();
    in.dynamicState = engine;
    return in;
}

const WindowsSignalStatusRow* row(const WindowsSignalPathView& view, const QString& label) {
    for (const auto& r : view.rows) {
        if (r.label == label) return &r;
    }
    return nullptr;
}

WindowsSignalStatusRow rowOf(const WindowsSignalPathView& view, const QString& label) {
    const auto* r = row(view, label);
    return r ? *r : WindowsSignalStatusRow{label, QStringLiteral("<missing>"), Tone::grey};
}

TEST(WindowsSignalPathTest, TheSourceLabelNamesTheStreamTheExtensionOrALocalFile) {
    struct Case {
        std::optional<Track> track;
        const char* label;
    } cases[] = {
        {std::nullopt, "NO SOURCE"},
        {trackAt(QStringLiteral("https://radio.example/live.aac"), QStringLiteral("radio_42")),
         "LIVE STREAM"},
        {trackAt(QStringLiteral("/music/a.flac")), "FLAC"},
        {trackAt(QStringLiteral("/music/Song.Dsf")), "DSF"},
        {trackAt(QStringLiteral("/music/no-extension")), "LOCAL FILE"},
        {trackAt(QStringLiteral("/music/ends-in-dot.")), "LOCAL FILE"},
        {trackAt(QStringLiteral("https://cloud.example/s/song.mp3?sig=a.b.c")), "MP3"},
        {trackAt(QStringLiteral("/music/Vol.2/untitled")), "LOCAL FILE"},  // a dotted folder is no extension
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsSignalPath::sourceLabelOf(c.track), QString::fromUtf8(c.label))
            << (c.track ? c.track->filePath.toStdString() : "no track");
    }
}

TEST(WindowsSignalPathTest, ThePreviewNamesTheDecodingPathAndTheSharedOutput) {
    const auto file = trackAt(QStringLiteral("/music/a.flac"));
    EXPECT_EQ(WindowsSignalPath::preview(std::nullopt, false, std::nullopt).engineLabel,
              QStringLiteral("IDLE"));
    EXPECT_EQ(WindowsSignalPath::preview(file, true, std::nullopt).engineLabel, QStringLiteral("TORVELINA"));
    EXPECT_EQ(WindowsSignalPath::preview(file, false, std::nullopt).engineLabel, QStringLiteral("MPV"));
    EXPECT_EQ(WindowsSignalPath::preview(file, false, std::nullopt).processingLabel,
              QStringLiteral("DIRECT / BYPASS"));
    EXPECT_EQ(WindowsSignalPath::preview(file, false, QStringLiteral("  Card  ")).outputLabel(),
              QStringLiteral("SYSTEM SHARED | Card"));
    EXPECT_EQ(WindowsSignalPath::preview(file, false, QStringLiteral("  ")).outputLabel(),
              QStringLiteral("SYSTEM SHARED"));
    EXPECT_EQ(WindowsSignalPath::preview(file, false, std::nullopt).outputLabel(),
              QStringLiteral("SYSTEM SHARED"));
}

TEST(WindowsSignalPathViewTest, NothingPlayingShowsTheIdleDirectPathToTheDefaultDevice) {
    WindowsSignalPathInputs in;
    in.capabilities = capabilities();
    const auto view = windowsSignalPathView(in, QStringLiteral("DAC"));
    EXPECT_FALSE(view.onAir);
    EXPECT_EQ(view.source, QStringLiteral("NO SOURCE"));
    EXPECT_EQ(view.decoder, QStringLiteral("IDLE"));
    EXPECT_EQ(view.processing, QStringLiteral("DIRECT / BYPASS"));
    EXPECT_EQ(view.output, QStringLiteral("SYSTEM SHARED | Studio Card"));
    EXPECT_EQ(view.mixerTitle, QStringLiteral("SHARED MIX"));
    EXPECT_EQ(view.mixerValue, QStringLiteral("48 kHz | 32-bit float | 2 ch"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Playback")),
              (WindowsSignalStatusRow{"Playback", "IDLE", Tone::grey}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")).value, QStringLiteral("COMPATIBLE"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Native bridge")),
              (WindowsSignalStatusRow{"Native bridge", "READY", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Signal status")),
              (WindowsSignalStatusRow{"Signal status", "DIRECT", Tone::grey}));
    EXPECT_EQ(row(view, QStringLiteral("PCM buffer")), nullptr)
        << "buffer rows only while the engine holds an item";
    EXPECT_EQ(view.rows.size(), 11);
}

TEST(WindowsSignalPathViewTest, UnknownCapabilitiesReadProbingWithNoMixFormatAndNoDevice) {
    WindowsSignalPathInputs in;
    const auto view = windowsSignalPathView(in, QStringLiteral("DAC"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Native bridge")).value, QStringLiteral("PROBING"));
    EXPECT_EQ(view.mixerValue, QStringLiteral("NOT AVAILABLE"));
    EXPECT_EQ(view.output, QStringLiteral("SYSTEM SHARED"));
}

TEST(WindowsSignalPathViewTest, TheFormatLineLeadsTheSourceUnlessItIsBlank) {
    auto in = playing(nullptr);
    in.formatLine = QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo");
    EXPECT_EQ(windowsSignalPathView(in, {}).source, QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    in.formatLine = QStringLiteral("  ");
    EXPECT_EQ(windowsSignalPathView(in, {}).source, QStringLiteral("FLAC"));
}

TEST(WindowsSignalPathViewTest, TheVerdictIsBitPerfectOnlyWhenNothingTouchesTheSamples) {
    struct Case {
        const char* what;
        std::function<void(WindowsDynamicAudioState&, WindowsSignalPathInputs&)> change;
        const char* verdict;
    } cases[] = {
        {"untouched, balance 0.04 dB",
         [](auto&, auto& in) { in.player = in.player.copyWith({.stereoBalanceDb = 0.04}); }, "BIT-PERFECT"},
        {"balance -0.04 dB",
         [](auto&, auto& in) { in.player = in.player.copyWith({.stereoBalanceDb = -0.04}); }, "BIT-PERFECT"},
        {"balance 0.05 dB",
         [](auto&, auto& in) { in.player = in.player.copyWith({.stereoBalanceDb = 0.05}); }, "DSP ACTIVE"},
        {"volume 0.99", [](auto& e, auto&) { e.volume = 0.99; }, "DSP ACTIVE"},
        {"track gain -0.1 dB", [](auto& e, auto&) { e.trackGainDb = -0.1; }, "DSP ACTIVE"},
        {"equalizer shaping", [](auto&, auto& in) { in.active = true; }, "DSP ACTIVE"},
        {"fixed gain on", [](auto&, auto& in) { in.fixedGainRequested = true; }, "DSP ACTIVE"},
        {"reverb running", [](auto& e, auto&) { e.reverbEnabled = true; }, "DSP ACTIVE"},
        {"shared output", [](auto& e, auto&) { e.exclusiveActive = false; }, "DIRECT"},
    };
    for (const Case& c : cases) {
        auto engine = exclusiveEngine();
        auto in = playing(engine);
        c.change(*engine, in);
        const auto view = windowsSignalPathView(in, QStringLiteral("DAC"));
        const auto status = rowOf(view, QStringLiteral("Signal status"));
        EXPECT_EQ(status.value, QString::fromUtf8(c.verdict)) << c.what;
        EXPECT_EQ(status.tone, engine->exclusiveActive ? Tone::ok : Tone::grey) << c.what;
    }
    EXPECT_EQ(windowsSignalStatusLabel(nullptr, QStringLiteral("DIRECT"), false, false, 0.0),
              QStringLiteral("DIRECT"));
}

TEST(WindowsSignalPathViewTest, ExclusiveOutputNamesTheConverterRateAndBitsAndBypassesTheMixer) {
    auto engine = exclusiveEngine();
    engine->deviceName.reset();
    const auto view = windowsSignalPathView(playing(engine), QStringLiteral("DAC"));
    EXPECT_EQ(view.output, QStringLiteral("ALSA EXCLUSIVE | DAC | 96000 Hz · 24-bit"));
    EXPECT_EQ(view.mixerTitle, QStringLiteral("MIXER"));
    EXPECT_EQ(view.mixerValue, QStringLiteral("BYPASSED · DAC DIRECT"));
    EXPECT_TRUE(view.mixerBypassed);
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")),
              (WindowsSignalStatusRow{"Output mode", "ALSA EXCLUSIVE", Tone::ok}));
    engine->deviceName = QStringLiteral("USB DAC");
    EXPECT_EQ(windowsSignalPathView(playing(engine), {}).output,
              QStringLiteral("ALSA EXCLUSIVE | USB DAC | 96000 Hz · 24-bit"));
}

TEST(WindowsSignalPathViewTest, EffectsSwitchedOnOnTheMediaPlayerPathAreQueued) {
    auto in = playing(nullptr);
    in.active = true;
    in.sectionCount = 3;
    in.compressorRequested = true;
    in.reverbRequested = true;
    const auto view = windowsSignalPathView(in, {});
    EXPECT_EQ(view.decoder, QStringLiteral("MPV"));
    EXPECT_EQ(view.processing, QStringLiteral("FLUID EQ · 3 STATIC + FX QUEUED"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")),
              (WindowsSignalStatusRow{"Output mode", "COMPATIBLE", Tone::pending}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Compressor")),
              (WindowsSignalStatusRow{"Compressor", "QUEUED", Tone::pending}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Reverb")),
              (WindowsSignalStatusRow{"Reverb", "QUEUED", Tone::pending}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Gravity")),
              (WindowsSignalStatusRow{"Gravity", "BYPASS", Tone::grey}));
    in.active = false;
    EXPECT_EQ(windowsSignalPathView(in, {}).processing, QStringLiteral("FX QUEUED"));
    in.compressorRequested = in.reverbRequested = false;
    EXPECT_EQ(windowsSignalPathView(in, {}).processing, QStringLiteral("DIRECT / BYPASS"));
    in.active = true;
    EXPECT_EQ(windowsSignalPathView(in, {}).processing, QStringLiteral("FLUID EQ · 3 STATIC"));
}

TEST(WindowsSignalPathViewTest, TheEngineNamesEveryStageItRunsInOrder) {
    auto engine = exclusiveEngine();
    engine->exclusiveActive = false;
    engine->dynamicEnabled = engine->compressorEnabled = engine->bassEnabled = engine->crystalEnabled =
        engine->reverbEnabled = true;
    engine->dynamicBands = {{}, {}};
    engine->dynamicTelemetry.appliedGainDb = -1.254;
    engine->compressorAppliedGainDb = -2.5;
    auto in = playing(engine);
    in.sectionCount = 5;
    in.fixedGainRequested = true;
    const auto view = windowsSignalPathView(in, {});
    EXPECT_EQ(view.decoder, QStringLiteral("TORVELINA"));
    EXPECT_EQ(view.processing,
              QStringLiteral("FLUID EQ · 5 STATIC + FIXED GAIN + 2 DYN + COMP + ZIDIZOV + VIZADIV + REVERB"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")),
              (WindowsSignalStatusRow{"Output mode", "ALSA SHARED", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Dynamic EQ")),
              (WindowsSignalStatusRow{"Dynamic EQ", "-1.25 dB", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Compressor")),
              (WindowsSignalStatusRow{"Compressor", "-2.50 dB", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Fixed gain")),
              (WindowsSignalStatusRow{"Fixed gain", "ACTIVE", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Crystal")),
              (WindowsSignalStatusRow{"Crystal", "ACTIVE", Tone::ok}));
    engine->dynamicTelemetry.isLearning = true;
    EXPECT_EQ(rowOf(windowsSignalPathView(in, {}), QStringLiteral("Dynamic EQ")).value,
              QStringLiteral("LEARNING"));
    // Loaded without anything switched on, the static stage is still named.
    auto plain = exclusiveEngine();
    EXPECT_EQ(windowsSignalPathView(playing(plain), {}).processing, QStringLiteral("FLUID EQ · 0 STATIC"));
}

TEST(WindowsSignalPathViewTest, TheBufferRowIsGreenFromATenthOfItsCapacity) {
    struct Case {
        qint64 fill, capacity;
        const char* value;
        Tone tone;
    } cases[] = {{9, 100, "9%", Tone::grey},
                 {10, 100, "10%", Tone::ok},
                 {995, 1000, "100%", Tone::ok},
                 {5, 0, "0%", Tone::grey}};
    for (const Case& c : cases) {
        auto engine = exclusiveEngine();
        engine->bufferFillFrames = c.fill;
        engine->bufferCapacityFrames = c.capacity;
        EXPECT_EQ(rowOf(windowsSignalPathView(playing(engine), {}), QStringLiteral("PCM buffer")),
                  (WindowsSignalStatusRow{"PCM buffer", c.value, c.tone}))
            << c.fill << "/" << c.capacity;
    }
}

TEST(WindowsSignalPathViewTest, UnderrunsAndTheLongestCallbackTurnGreyWhenTheyHurt) {
    auto engine = exclusiveEngine();
    engine->maxCallbackMicros = 1000;
    auto view = windowsSignalPathView(playing(engine), {});
    EXPECT_EQ(rowOf(view, QStringLiteral("Underruns")), (WindowsSignalStatusRow{"Underruns", "0", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Max callback")),
              (WindowsSignalStatusRow{"Max callback", "1000 µs", Tone::ok}));
    engine->underrunCount = 2;
    engine->maxCallbackMicros = 1001;
    view = windowsSignalPathView(playing(engine), {});
    EXPECT_EQ(rowOf(view, QStringLiteral("Underruns")).tone, Tone::grey);
    EXPECT_EQ(rowOf(view, QStringLiteral("Max callback")).tone, Tone::grey);
    EXPECT_EQ(view.rows.size(), 14);
    EXPECT_EQ(view.rows.last().label, QStringLiteral("Signal status"));
}

TEST(WindowsSignalPathViewTest, ALiveStreamOnTheEngineRaisesTheOnAirPanel) {
    auto engine = exclusiveEngine();
    engine->live = true;
    auto in = playing(engine);
    in.player = in.player.copyWith(
        {.currentTrack = trackAt(QStringLiteral("https://r.example/a"), QStringLiteral("radio_7"))});
    const auto view = windowsSignalPathView(in, {});
    EXPECT_TRUE(view.onAir);
    EXPECT_EQ(view.source, QStringLiteral("LIVE STREAM"));
}

// The pane shows the path again only when the engine facts differ: for every change of the
// engine's report, the facts differ exactly when the view does.
TEST(WindowsSignalPathViewTest, TheEngineFactsChangeExactlyWhenTheViewDoes) {
    struct Case {
        const char* what;
        std::function<void(WindowsDynamicAudioState&)> change;
    } cases[] = {
        {"position", [](auto& e) { e.position = std::chrono::milliseconds(33'000); }},
        {"spectrum",
         [](auto& e) { e.spectrum = QList<double>(WindowsDynamicAudioState::kSpectrumBins, 0.3); }},
        {"channel peaks", [](auto& e) { e.channelPeakLeft = 0.8; }},
        {"limiter gain", [](auto& e) { e.limiterGainDb = -1.5; }},
        {"buffer 50 % to 50.4 %", [](auto& e) { e.bufferFillFrames = 504; }},
        {"buffer 50 % to 51 %", [](auto& e) { e.bufferFillFrames = 510; }},
        {"buffer under a tenth, shown as 10 %", [](auto& e) { e.bufferFillFrames = 96; }},
        {"an underrun", [](auto& e) { e.underrunCount = 1; }},
        {"slower callback", [](auto& e) { e.maxCallbackMicros = 900; }},
        {"another converter", [](auto& e) { e.deviceName = QStringLiteral("Other DAC"); }},
        {"volume 0.99", [](auto& e) { e.volume = 0.99; }},
        {"track gain", [](auto& e) { e.trackGainDb = -0.1; }},
        {"compressor level off", [](auto& e) { e.compressorAppliedGainDb = -3.0; }},
        {"compressor level on",
         [](auto& e) {
             e.compressorEnabled = true;
             e.compressorAppliedGainDb = -3.0;
         }},
        {"dynamic EQ learning",
         [](auto& e) {
             e.dynamicEnabled = true;
             e.dynamicTelemetry.isLearning = true;
             e.dynamicTelemetry.appliedGainDb = -2.0;
         }},
        {"shared output",
         [](auto& e) {
             e.exclusiveActive = false;
             e.deviceName = QStringLiteral("Other DAC");
         }},
    };
    const auto base = exclusiveEngine();
    const auto baseView = windowsSignalPathView(playing(base), QStringLiteral("DAC"));
    for (const Case& c : cases) {
        auto changed = std::make_shared<WindowsDynamicAudioState>(*base);
        c.change(*changed);
        const bool viewChanged =
            !(windowsSignalPathView(playing(changed), QStringLiteral("DAC")) == baseView);
        const bool factsChanged = !(windowsSignalEngineFacts(*changed) == windowsSignalEngineFacts(*base));
        EXPECT_EQ(factsChanged, viewChanged) << c.what;
    }
    // 9.6 % and 10 % both read "10%"; only the second is a healthy buffer.
    auto low = std::make_shared<WindowsDynamicAudioState>(*base);
    low->bufferFillFrames = 96;
    auto tenth = std::make_shared<WindowsDynamicAudioState>(*base);
    tenth->bufferFillFrames = 100;
    EXPECT_FALSE(windowsSignalEngineFacts(*low) == windowsSignalEngineFacts(*tenth));
    EXPECT_FALSE(windowsSignalPathView(playing(low), {}) == windowsSignalPathView(playing(tenth), {}));
}

}  // namespace
}  // namespace torvelina
