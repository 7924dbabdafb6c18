#pragma once
// The path of the current item as the signal path pane names it: where the sound comes from,
// which playback path decodes it, and the shared output it leaves through.

#include "app/features/playback/domain/entities/track.h"

#include <QString>

#include <optional>

namespace torvelina {

enum class OutputMode { compatible };

struct SignalPath {
    QString sourceLabel;
    QString engineLabel;
    QString processingLabel;
    OutputMode outputMode = OutputMode::compatible;
    std::optional<QString> deviceLabel;

    // `loaded`: the native engine holds the item; `defaultDevice`: the default output device's
    // name, none while the engine's capabilities are unknown.
    static SignalPath preview(const std::optional<playback::Track>& track, bool loaded,
                              const std::optional<QString>& defaultDevice);
    // "NO SOURCE", "LIVE STREAM", "LOCAL FILE" or the file's extension in capitals ("FLAC").
    static QString sourceLabelOf(const std::optional<playback::Track>& track);

    // "SYSTEM SHARED", followed by " | " and the device's name when there is one.
    QString outputLabel() const;

    bool operator==(const SignalPath&) const = default;
};

}  // namespace torvelina
