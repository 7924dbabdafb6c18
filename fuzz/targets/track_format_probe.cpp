// A local file's format as the engine probes it before it plays a WAV, FLAC or MP3: any bytes
// are refused or give a format with a sample rate, channels and a sound bit depth.

#include "fuzz/support/fuzz_inputs.h"
#include "host/engine/track_format_probe.h"

TORVELINA_FUZZ_TARGET(track_format_probe) {
    torvelina::fuzz::clearScratchFolder();
    for (const char* name : {"/probe.wav", "/probe.flac", "/probe.mp3"}) {
        const QString path = torvelina::fuzz::scratchFolder() + QLatin1String(name);
        if (!torvelina::fuzz::writeWholeFile(path, torvelina::fuzz::asByteArray(bytes))) return;
        const auto format = torvelina::engine::probeTrackFormat(path.toStdString());
        if (!format) continue;
        TORVELINA_FUZZ_EXPECT(format->sampleRateHz > 0);
        TORVELINA_FUZZ_EXPECT(format->channels > 0);
        TORVELINA_FUZZ_EXPECT(format->frames >= 0);
        TORVELINA_FUZZ_EXPECT(format->bitDepth == 0 || format->bitDepth == 8 || format->bitDepth == 16 ||
                              format->bitDepth == 24 || format->bitDepth == 32);
    }
}
