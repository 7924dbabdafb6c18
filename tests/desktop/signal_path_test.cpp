// The signal path pane's texts: where the sound comes from, what shapes it, how it leaves, the
// status rows with their tones and the verdict.

#include "app/features/desktop/domain/signal_path.h"
#include "app/features/desktop/domain/signal_path_view.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using native_audio::AudioEngineCapabilities;
using native_audio::DynamicAudioState;
using playback::PlayerState;
using playback::Track;
using Tone = SignalTone;

// Checks how the player's state, the output capabilities, the format line and the engine's report
// become the texts, tones and verdict of the signal path pane. Most tests build their inputs with
// playing(), pass them through signalPathView() and look up single rows by label with rowOf(). The
// inputs share the engine's report by pointer, so a test can change the engine after building them
// and ask for a new view; a view already built keeps its old texts. The last test compares
// signalEngineFacts() with the view itself, since the facts decide when the pane is shown again.
Track trackAt(const QString& path, const QString& id = QStringLiteral("t1")) {
    Track track;
    track.id = id;
    track.filePath = path;
    return track;
}

// These values come back word for word in the expected texts: 48000, 32, float and 2 give "48 kHz
// | 32-bit float | 2 ch", and the device name follows "SYSTEM SHARED" when there is no engine.
// Changing one here means changing those strings too.
AudioEngineCapabilities capabilities() {
    AudioEngineCapabilities c;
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
std::shared_ptr<DynamicAudioState> exclusiveEngine() {
    auto e = std::make_shared<DynamicAudioState>();
    e->loaded = true;
    e->playing = true;
    e->exclusiveActive = true;
    e->deviceName = QStringLiteral("USB DAC");
    // Rate and bits appear in the exclusive output text as "96000 Hz · 24-bit".
    e->sampleRateHz = 96000;
    e->outputBits = 24;
    // Full volume is a condition of the bit-perfect verdict: 0.99 already turns it into "DSP
    // ACTIVE".
    e->volume = 1.0;
    // With 1000 frames, one frame is 0.1 %, so tests can set fills just beside a rounding step or
    // the one-tenth limit. The starting fill of 500 reads 50 %.
    e->bufferCapacityFrames = 1000;
    e->bufferFillFrames = 500;
    return e;
}

// A null engine stands for playback through the media player: the decoder then reads "MPV" and
// requested effects are shown as queued. The track is a plain local FLAC file, so the source reads
// "FLAC" unless a test sets a format line or another track.
SignalPathInputs playing(const std::shared_ptr<DynamicAudioState>& engine, double balanceDb = 0.0) {
    SignalPathInputs in;
    in.player = PlayerState({.currentTrack = trackAt(QStringLiteral("/music/a.flac")),
                             .isPlaying = true,
                             .stereoBalanceDb = balanceDb});
    in.capabilities = capabilities();
    in.dynamicState = engine;
    return in;
}

// Returns a pointer into the view's own rows, or null when no row has the label. The view must
// outlive the pointer, so don't call this on a temporary view; rowOf() is for that.
const SignalStatusRow* row(const SignalPathView& view, const QString& label) {
    for (const auto& r : view.rows) {
        if (r.label == label) return &r;
    }
    return nullptr;
}

// Returns a copy, so it can be used on a view that lives only for one expression. An absent label
// gives a row reading "<missing>", which makes a comparison fail with a readable text instead of
// dereferencing null.
SignalStatusRow rowOf(const SignalPathView& view, const QString& label) {
    const auto* r = row(view, label);
    return r ? *r : SignalStatusRow{label, QStringLiteral("<missing>"), Tone::grey};
}

// The radio station reads "LIVE STREAM" although its address ends in .aac, so being live comes
// before the extension. A web address alone does not make a track live: the cloud song keeps its
// extension, and the dots in its query "sig=a.b.c" are not taken for one. An extension is shown in
// capitals, and a name ending in a bare dot has none.
TEST(SignalPathTest, TheSourceLabelNamesTheStreamTheExtensionOrALocalFile) {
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
        EXPECT_EQ(SignalPath::sourceLabelOf(c.track), QString::fromUtf8(c.label))
            << (c.track ? c.track->filePath.toStdString() : "no track");
    }
}

// The flag picks the decoder name, "TORVELINA" when true and "MPV" when false, but without a track
// the label is "IDLE".
TEST(SignalPathTest, ThePreviewNamesTheDecodingPathAndTheSharedOutput) {
    const auto file = trackAt(QStringLiteral("/music/a.flac"));
    EXPECT_EQ(SignalPath::preview(std::nullopt, false, std::nullopt).engineLabel, QStringLiteral("IDLE"));
    EXPECT_EQ(SignalPath::preview(file, true, std::nullopt).engineLabel, QStringLiteral("TORVELINA"));
    EXPECT_EQ(SignalPath::preview(file, false, std::nullopt).engineLabel, QStringLiteral("MPV"));
    EXPECT_EQ(SignalPath::preview(file, false, std::nullopt).processingLabel,
              QStringLiteral("DIRECT / BYPASS"));
    // The device name is trimmed before it is joined on. A name of spaces alone counts as no name,
    // so the separator is dropped as well.
    EXPECT_EQ(SignalPath::preview(file, false, QStringLiteral("  Card  ")).outputLabel(),
              QStringLiteral("SYSTEM SHARED | Card"));
    EXPECT_EQ(SignalPath::preview(file, false, QStringLiteral("  ")).outputLabel(),
              QStringLiteral("SYSTEM SHARED"));
    EXPECT_EQ(SignalPath::preview(file, false, std::nullopt).outputLabel(), QStringLiteral("SYSTEM SHARED"));
}

TEST(SignalPathViewTest, NothingPlayingShowsTheIdleDirectPathToTheDefaultDevice) {
    SignalPathInputs in;
    in.capabilities = capabilities();
    // The second argument names the converter only for exclusive output whose engine reports no
    // device name. Here it must not show up: the output takes the default device from the
    // capabilities.
    const auto view = signalPathView(in, QStringLiteral("DAC"));
    EXPECT_FALSE(view.onAir);
    EXPECT_EQ(view.source, QStringLiteral("NO SOURCE"));
    EXPECT_EQ(view.decoder, QStringLiteral("IDLE"));
    EXPECT_EQ(view.processing, QStringLiteral("DIRECT / BYPASS"));
    EXPECT_EQ(view.output, QStringLiteral("SYSTEM SHARED | Studio Card"));
    EXPECT_EQ(view.mixerTitle, QStringLiteral("SHARED MIX"));
    EXPECT_EQ(view.mixerValue, QStringLiteral("48 kHz | 32-bit float | 2 ch"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Playback")), (SignalStatusRow{"Playback", "IDLE", Tone::grey}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")).value, QStringLiteral("COMPATIBLE"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Native bridge")),
              (SignalStatusRow{"Native bridge", "READY", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Signal status")),
              (SignalStatusRow{"Signal status", "DIRECT", Tone::grey}));
    EXPECT_EQ(row(view, QStringLiteral("PCM buffer")), nullptr)
        << "buffer rows only while the engine holds an item";
    // The count guards against rows that appear or vanish unnoticed. With an engine loaded the
    // view has 14 rows.
    EXPECT_EQ(view.rows.size(), 11);
}

// Capabilities that have not arrived are shown as "PROBING" and not as a failure. The mixer and
// output texts then fall back to wording that needs no format or device name.
TEST(SignalPathViewTest, UnknownCapabilitiesReadProbingAndTheSystemMixerWithNoDevice) {
    SignalPathInputs in;
    const auto view = signalPathView(in, QStringLiteral("DAC"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Native bridge")).value, QStringLiteral("PROBING"));
    EXPECT_EQ(view.mixerValue, QStringLiteral("SYSTEM MIXER"));
    EXPECT_EQ(view.output, QStringLiteral("SYSTEM SHARED"));
}

TEST(SignalPathViewTest, TheFormatLineLeadsTheSourceUnlessItIsBlank) {
    auto in = playing(nullptr);
    in.formatLine = QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo");
    EXPECT_EQ(signalPathView(in, {}).source, QStringLiteral("FLAC • 44.1 kHz • 16 bit • Stereo"));
    // Spaces alone count as blank, so the source falls back to the extension of /music/a.flac.
    in.formatLine = QStringLiteral("  ");
    EXPECT_EQ(signalPathView(in, {}).source, QStringLiteral("FLAC"));
}

// Each case makes one change to a setup that is otherwise bit-perfect. Anything that shapes the
// samples gives "DSP ACTIVE"; untouched samples give "BIT-PERFECT" in exclusive output and
// "DIRECT" in shared output. A balance of 0.04 dB to either side still counts as centred, while
// 0.05 dB counts as shaping.
TEST(SignalPathViewTest, TheVerdictIsBitPerfectOnlyWhenNothingTouchesTheSamples) {
    struct Case {
        const char* what;
        // Takes both the engine and the inputs because the causes are split between them: volume,
        // track gain and reverb are read from the engine, balance, equalizer and fixed gain from
        // the inputs.
        std::function<void(DynamicAudioState&, SignalPathInputs&)> change;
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
        // A new engine for each case keeps one case's change from leaking into the next.
        auto engine = exclusiveEngine();
        auto in = playing(engine);
        c.change(*engine, in);
        const auto view = signalPathView(in, QStringLiteral("DAC"));
        const auto status = rowOf(view, QStringLiteral("Signal status"));
        EXPECT_EQ(status.value, QString::fromUtf8(c.verdict)) << c.what;
        // The tone follows the output mode and not the verdict, so "DSP ACTIVE" is also green
        // while the output is exclusive.
        EXPECT_EQ(status.tone, engine->exclusiveActive ? Tone::ok : Tone::grey) << c.what;
    }
    // Without an engine the label must still be produced, with nothing read through the null
    // pointer.
    EXPECT_EQ(signalStatusLabel(nullptr, QStringLiteral("DIRECT"), false, false, 0.0),
              QStringLiteral("DIRECT"));
}

TEST(SignalPathViewTest, ExclusiveOutputNamesTheConverterRateAndBitsAndBypassesTheMixer) {
    auto engine = exclusiveEngine();
    // With no name reported by the engine, the "DAC" passed to signalPathView() names the
    // converter.
    engine->deviceName.reset();
    const auto view = signalPathView(playing(engine), QStringLiteral("DAC"));
    EXPECT_EQ(view.output, QStringLiteral("ALSA EXCLUSIVE | DAC | 96000 Hz · 24-bit"));
    EXPECT_EQ(view.mixerTitle, QStringLiteral("MIXER"));
    EXPECT_EQ(view.mixerValue, QStringLiteral("BYPASSED · DAC DIRECT"));
    EXPECT_TRUE(view.mixerBypassed);
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")),
              (SignalStatusRow{"Output mode", "ALSA EXCLUSIVE", Tone::ok}));
    // The engine's own device name is used as soon as there is one, and an empty fallback then
    // does no harm to the text.
    engine->deviceName = QStringLiteral("USB DAC");
    EXPECT_EQ(signalPathView(playing(engine), {}).output,
              QStringLiteral("ALSA EXCLUSIVE | USB DAC | 96000 Hz · 24-bit"));
}

// The media player path runs none of these effects, so what is switched on reads "QUEUED" with the
// pending tone, and what is not requested reads "BYPASS". Compressor and reverb together add a
// single "FX QUEUED" to the processing text, while the equalizer names its section count.
TEST(SignalPathViewTest, EffectsSwitchedOnOnTheMediaPlayerPathAreQueued) {
    auto in = playing(nullptr);
    in.active = true;
    in.sectionCount = 3;
    in.compressorRequested = true;
    in.reverbRequested = true;
    const auto view = signalPathView(in, {});
    EXPECT_EQ(view.decoder, QStringLiteral("MPV"));
    EXPECT_EQ(view.processing, QStringLiteral("FLUID EQ · 3 STATIC + FX QUEUED"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")),
              (SignalStatusRow{"Output mode", "COMPATIBLE", Tone::pending}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Compressor")),
              (SignalStatusRow{"Compressor", "QUEUED", Tone::pending}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Reverb")), (SignalStatusRow{"Reverb", "QUEUED", Tone::pending}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Gravity")), (SignalStatusRow{"Gravity", "BYPASS", Tone::grey}));
    // Switching the equalizer off removes its part of the text even though the section count is
    // still 3.
    in.active = false;
    EXPECT_EQ(signalPathView(in, {}).processing, QStringLiteral("FX QUEUED"));
    in.compressorRequested = in.reverbRequested = false;
    EXPECT_EQ(signalPathView(in, {}).processing, QStringLiteral("DIRECT / BYPASS"));
    // With only the equalizer on, the "FX QUEUED" part must go.
    in.active = true;
    EXPECT_EQ(signalPathView(in, {}).processing, QStringLiteral("FLUID EQ · 3 STATIC"));
}

TEST(SignalPathViewTest, TheEngineNamesEveryStageItRunsInOrder) {
    auto engine = exclusiveEngine();
    // Leaving exclusive mode while the engine stays loaded gives "ALSA SHARED", not the
    // "COMPATIBLE" of the media player path.
    engine->exclusiveActive = false;
    engine->dynamicEnabled = engine->compressorEnabled = engine->bassEnabled = engine->crystalEnabled =
        engine->reverbEnabled = true;
    // Two default bands are enough, as the text shows only their number: "2 DYN".
    engine->dynamicBands = {{}, {}};
    // Gains are shown with two decimals: -1.254 becomes "-1.25 dB", and the compressor's -2.5
    // below becomes "-2.50 dB".
    engine->dynamicTelemetry.appliedGainDb = -1.254;
    engine->compressorAppliedGainDb = -2.5;
    auto in = playing(engine);
    // The equalizer's active flag stays unset here, yet "5 STATIC" is expected: on the engine the
    // static stage is named whether or not the flag is set.
    in.sectionCount = 5;
    in.fixedGainRequested = true;
    const auto view = signalPathView(in, {});
    EXPECT_EQ(view.decoder, QStringLiteral("TORVELINA"));
    EXPECT_EQ(view.processing,
              QStringLiteral("FLUID EQ · 5 STATIC + FIXED GAIN + 2 DYN + COMP + ZIDIZOV + VIZADIV + REVERB"));
    EXPECT_EQ(rowOf(view, QStringLiteral("Output mode")),
              (SignalStatusRow{"Output mode", "ALSA SHARED", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Dynamic EQ")),
              (SignalStatusRow{"Dynamic EQ", "-1.25 dB", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Compressor")),
              (SignalStatusRow{"Compressor", "-2.50 dB", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Fixed gain")), (SignalStatusRow{"Fixed gain", "ACTIVE", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Crystal")), (SignalStatusRow{"Crystal", "ACTIVE", Tone::ok}));
    // The inputs hold this same engine, so the change shows in the next view without building them
    // again. While learning, the row shows "LEARNING" in place of the applied gain, which is still
    // -1.254.
    engine->dynamicTelemetry.isLearning = true;
    EXPECT_EQ(rowOf(signalPathView(in, {}), QStringLiteral("Dynamic EQ")).value, QStringLiteral("LEARNING"));
    // Loaded without anything switched on, the static stage is still named.
    auto plain = exclusiveEngine();
    EXPECT_EQ(signalPathView(playing(plain), {}).processing, QStringLiteral("FLUID EQ · 0 STATIC"));
}

// The percentage is rounded for display: 995 of 1000 frames is 99.5 % and reads "100%". A capacity
// of zero must read "0%" in grey without dividing by it.
TEST(SignalPathViewTest, TheBufferRowIsGreenFromATenthOfItsCapacity) {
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
        EXPECT_EQ(rowOf(signalPathView(playing(engine), {}), QStringLiteral("PCM buffer")),
                  (SignalStatusRow{"PCM buffer", c.value, c.tone}))
            << c.fill << "/" << c.capacity;
    }
}

// Both limits are pinned from the good side: no underruns and a callback of exactly 1000 µs are
// still green, while two underruns or 1001 µs turn their rows grey.
TEST(SignalPathViewTest, UnderrunsAndTheLongestCallbackTurnGreyWhenTheyHurt) {
    auto engine = exclusiveEngine();
    engine->maxCallbackMicros = 1000;
    auto view = signalPathView(playing(engine), {});
    EXPECT_EQ(rowOf(view, QStringLiteral("Underruns")), (SignalStatusRow{"Underruns", "0", Tone::ok}));
    EXPECT_EQ(rowOf(view, QStringLiteral("Max callback")),
              (SignalStatusRow{"Max callback", "1000 µs", Tone::ok}));
    engine->underrunCount = 2;
    engine->maxCallbackMicros = 1001;
    view = signalPathView(playing(engine), {});
    EXPECT_EQ(rowOf(view, QStringLiteral("Underruns")).tone, Tone::grey);
    EXPECT_EQ(rowOf(view, QStringLiteral("Max callback")).tone, Tone::grey);
    EXPECT_EQ(view.rows.size(), 14);
    // The verdict closes the list, after the rows the engine adds.
    EXPECT_EQ(view.rows.last().label, QStringLiteral("Signal status"));
}

// Both signs of a live stream are set: the engine's live flag and a track with a radio id. The
// address has no extension, so "LIVE STREAM" cannot have come from the file name.
TEST(SignalPathViewTest, ALiveStreamOnTheEngineRaisesTheOnAirPanel) {
    auto engine = exclusiveEngine();
    engine->live = true;
    auto in = playing(engine);
    in.player = in.player.copyWith(
        {.currentTrack = trackAt(QStringLiteral("https://r.example/a"), QStringLiteral("radio_7"))});
    const auto view = signalPathView(in, {});
    EXPECT_TRUE(view.onAir);
    EXPECT_EQ(view.source, QStringLiteral("LIVE STREAM"));
}

// The pane shows the path again only when the engine facts differ: for every change of the
// engine's report, the facts differ exactly when the view does.
TEST(SignalPathViewTest, TheEngineFactsChangeExactlyWhenTheViewDoes) {
    // Some cases change what the pane displays and others only fast-moving values such as position
    // or spectrum. The table does not say which is which; the loop finds out from the view.
    struct Case {
        const char* what;
        std::function<void(DynamicAudioState&)> change;
    } cases[] = {
        {"position", [](auto& e) { e.position = std::chrono::milliseconds(33'000); }},
        {"spectrum", [](auto& e) { e.spectrum = QList<double>(DynamicAudioState::kSpectrumBins, 0.3); }},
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
             // The same level as in the case before, now with the stage switched on, so the pair
             // covers a gain both with and without a running compressor.
             e.compressorEnabled = true;
             e.compressorAppliedGainDb = -3.0;
         }},
        {"dynamic EQ learning",
         [](auto& e) {
             // Sets a gain along with learning, which takes the gain's place in the row.
             e.dynamicEnabled = true;
             e.dynamicTelemetry.isLearning = true;
             e.dynamicTelemetry.appliedGainDb = -2.0;
         }},
        {"shared output",
         [](auto& e) {
             // Also renames the converter, as the device name belongs to the exclusive output
             // text.
             e.exclusiveActive = false;
             e.deviceName = QStringLiteral("Other DAC");
         }},
    };
    const auto base = exclusiveEngine();
    const auto baseView = signalPathView(playing(base), QStringLiteral("DAC"));
    for (const Case& c : cases) {
        // Copies the report so that every case starts from the unchanged base and differs from it
        // by its own change alone.
        auto changed = std::make_shared<DynamicAudioState>(*base);
        c.change(*changed);
        // Both views get the same player, capabilities and fallback name, so a difference can only
        // come from the engine's report.
        const bool viewChanged = !(signalPathView(playing(changed), QStringLiteral("DAC")) == baseView);
        const bool factsChanged = !(signalEngineFacts(*changed) == signalEngineFacts(*base));
        // Equality checks both directions. A fact left out would leave an outdated pane on screen,
        // and a fact too many would show the path again for nothing. For example, 504 of 1000
        // frames still rounds to 50 %, so neither side may change, while 510 gives 51 % and both
        // must.
        EXPECT_EQ(factsChanged, viewChanged) << c.what;
    }
    // 9.6 % and 10 % both read "10%"; only the second is a healthy buffer.
    auto low = std::make_shared<DynamicAudioState>(*base);
    low->bufferFillFrames = 96;
    auto tenth = std::make_shared<DynamicAudioState>(*base);
    tenth->bufferFillFrames = 100;
    // The facts therefore need the healthy state as well as the rounded percentage. The loop
    // cannot show this, because there the base stands at 50 % and the percentage changes too.
    EXPECT_FALSE(signalEngineFacts(*low) == signalEngineFacts(*tenth));
    EXPECT_FALSE(signalPathView(playing(low), {}) == signalPathView(playing(tenth), {}));
}

}  // namespace
}  // namespace torvelina
