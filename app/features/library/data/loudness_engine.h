#pragma once
// What loudness alignment asks of the engine: measure one file, stop or allow measuring, apply
// one track gain, and the pause between two files. The program's form goes through the engine
// bridge and the event loop's timers; tests hand in their own engine and clock.

#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace torvelina::library {

class LoudnessEngine {
public:
    virtual ~LoudnessEngine() = default;
    // The scan's "code", "lufs", "peakDbfs" and "seconds"; none when the engine refused to start
    // it, dropped it or kept it pending too long; an error when the channel failed.
    virtual QCoro::Task<Result<std::optional<toolkit::EncodableMap>>> scan(QString path) = 0;
    // True asks a running scan to stop (it ends with code 2); false allows scans again.
    virtual QCoro::Task<> cancelScan(bool stop) = 0;
    virtual QCoro::Task<Result<void>> setTrackGain(double gainDb) = 0;
    virtual QCoro::Task<> pause(std::chrono::milliseconds length) = 0;
};

std::shared_ptr<LoudnessEngine> bridgeLoudnessEngine(std::shared_ptr<const native_audio::AudioEngineBridge> bridge);

// What one scan's answer means for the file.
struct ScanVerdict {
    enum class Kind {
        measured,      // store the loudness (and the peak when there is one)
        unmeasurable,  // the engine cannot decode it or it holds no audio: store the failure mark
        stopped,       // the scan was asked to stop: store nothing, measure it later
        retryLater,    // a refused start, a channel failure, a time-out: store nothing this time
    };
    Kind kind = Kind::retryLater;
    double lufs = 0.0;
    std::optional<double> peakDbfs;
};
ScanVerdict judgeScan(const Result<std::optional<toolkit::EncodableMap>>& answer);

}  // namespace torvelina::library
