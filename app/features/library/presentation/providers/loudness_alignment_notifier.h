#pragma once
// Loudness alignment: one gain per track, from the track's measured loudness and the chosen
// target, sent to the engine whenever the current track changes. The measurements live in the
// "track_loudness" box (loudness in LUFS under the path's key, the sample peak in dBFS under the
// key followed by NUL and "peak"; 99 or more marks a file the engine cannot measure).
// While alignment is on, one loop measures the library's unmeasured files one after another. A
// file whose scan failed for a passing reason (a refused start, a channel failure, a time-out) is
// left unmarked and tried again on the next pass; network addresses are never measured nor
// stored. UI thread only.

#include "app/core/storage/preferences_store.h"
#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/library/data/loudness_engine.h"
#include "app/features/library/data/models/track_model.h"
#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QString>

#include <QSet>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace torvelina::library {

enum class LoudnessTarget { quiet, streaming, loud };

double targetLufs(LoudnessTarget target);
// "quiet", "streaming" or "loud"; anything else is streaming.
LoudnessTarget loudnessTargetNamed(const std::optional<QString>& name);
// The store key of a path: the path itself up to 200 UTF-8 bytes, else "h64:" with its FNV-1a hash.
QString loudnessKey(const QString& path);
// A 64-bit hash read as a signed number, in lower-case hexadecimal with a minus sign when negative.
QString signedHex64(std::uint64_t hash);
// The key of a file's sample peak: its loudness key, NUL and "peak".
QString loudnessPeakKey(const QString& key);
// An address of a stream or a cloud file rather than a local file.
bool isNetworkPath(const QString& path);

struct LoudnessAlignmentState {
    bool isEnabled = false;
    int scanned = 0;  // stored tracks whose file has a result
    int total = 0;    // records in the "tracks" box
    bool isScanning = false;
    LoudnessTarget target = LoudnessTarget::streaming;
    bool operator==(const LoudnessAlignmentState&) const = default;
};

class LoudnessAlignmentNotifier final : public Notifier<LoudnessAlignmentState> {
public:
    static constexpr double kFailureMark = 99.0;
    static constexpr double kMaximumGainDb = 12.0;

    // The boxes are taken from the record store when it holds them open; either may be absent.
    LoudnessAlignmentNotifier(std::shared_ptr<PreferencesStore> preferences,
                              std::shared_ptr<store::RecordStore> records,
                              std::shared_ptr<const native_audio::AudioEngineBridge> bridge);
    LoudnessAlignmentNotifier(std::shared_ptr<PreferencesStore> preferences,
                              std::shared_ptr<store::RecordStore> records, std::shared_ptr<LoudnessEngine> engine);

    static constexpr std::chrono::milliseconds kPauseBetweenFiles{40};

    // Remembers the path as the current one and sends the engine its gain (0 dB for none).
    QCoro::Task<> applyForPath(std::optional<QString> path);
    double gainDbForPath(const std::optional<QString>& path) const;
    // Switches alignment on or off and stores it. On: measuring starts (or goes on) and the
    // current track gets its gain. Off: a running scan is stopped and the engine gets 0 dB once.
    QCoro::Task<> toggle();

    // After the library changed: recounts the stored tracks and those already measured, gathers
    // the files still to measure, and starts measuring when alignment is on.
    void refreshAfterLibraryChange();
    // At start-up: measuring resumes when alignment is on.
    void resumeMeasuring();
    const std::optional<QString>& currentPath() const { return currentPath_; }
    // Files not measured yet, in the "tracks" box's order, one per key (gathered now when
    // alignment put that off).
    int unmeasuredCount();

private:
    struct PendingFile {
        QString path;
        int tracks = 1;  // stored tracks of this file (CUE tracks share one)
    };

    // Returns how many stored tracks are measured and, when `queue`, queues the files still to
    // measure. While alignment is off nothing takes from the queue, and for a large library it
    // is megabytes: it is gathered when measuring starts.
    int gatherUnmeasured(bool queue);
    std::optional<PendingFile> nextUnmeasured();
    void startScan();
    static QCoro::Task<> measureLoop(std::shared_ptr<LoudnessAlignmentNotifier> self);
    Result<void> keepMeasurement(const QString& path, const ScanVerdict& verdict);
    void setScanning(bool scanning);

    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<store::Box<double>> loudness_;
    std::shared_ptr<store::Box<library::TrackModel>> tracks_;
    std::shared_ptr<LoudnessEngine> engine_;
    std::optional<QString> currentPath_;
    // Paths still to measure, first in front; kept up to date by the loop and by library
    // changes, so no pass walks the whole "tracks" box.
    std::deque<PendingFile> unmeasured_;
    QSet<QString> unmeasuredKeys_;
    bool queued_ = false;  // the queue was gathered since the library last changed
    bool loopRunning_ = false;
    // Set when measuring was asked for while a loop was still ending (alignment switched off and
    // on again during a scan): that loop starts a new one instead of leaving alignment without one.
    bool restartWanted_ = false;
};

}  // namespace torvelina::library
