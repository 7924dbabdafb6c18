#pragma once
// Loudness alignment: one gain per track, from the track's measured loudness and the chosen
// target, sent to the engine whenever the current track changes. The measurements live in the
// "track_loudness" box (loudness in LUFS under the path's key, the sample peak in dBFS under the
// key followed by NUL and "peak"; 99 or more marks a file that could not be measured).
// Measuring the library and the switch on the settings screen come with the settings; this part
// holds the state read at start-up and the gain of the current track. UI thread only.

#include "app/core/storage/preferences_store.h"
#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/library/data/models/track_model.h"
#include "app/features/playback/data/datasources/audio_engine_bridge.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina::library {

enum class LoudnessTarget { quiet, streaming, loud };

double targetLufs(LoudnessTarget target);
// "quiet", "streaming" or "loud"; anything else is streaming.
LoudnessTarget loudnessTargetNamed(const std::optional<QString>& name);
// The store key of a path: the path itself up to 200 UTF-8 bytes, else "h64:" with its FNV-1a hash.
QString loudnessKey(const QString& path);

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

    // Remembers the path as the current one and sends the engine its gain (0 dB for none).
    QCoro::Task<> applyForPath(std::optional<QString> path);
    double gainDbForPath(const std::optional<QString>& path) const;
    // Switches alignment on or off and stores it; the current track gets its gain at once
    // (0 dB when off).
    QCoro::Task<> toggle();

    // After the library changed: recounts the stored tracks and those already measured. (The
    // background measuring that would restart here comes with the loudness settings.)
    void refreshAfterLibraryChange();
    const std::optional<QString>& currentPath() const { return currentPath_; }

private:
    int countScanned() const;

    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<store::Box<double>> loudness_;
    std::shared_ptr<store::Box<library::TrackModel>> tracks_;
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge_;
    std::optional<QString> currentPath_;
};

}  // namespace torvelina::library
