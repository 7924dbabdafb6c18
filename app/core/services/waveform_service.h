#pragma once
// Waveforms of files for the seek bar, from the audio decoder plug-in: the file's loudness envelope
// as `samples` values in 0..1 over equal slices from its start to its end. The decoding runs in
// the host, off the UI thread. Streams, missing files and every failure give no waveform: the
// bar then draws without one.

#include "platform/toolkit/binary_messenger.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace torvelina {

class WaveformService {
public:
    static constexpr const char* kChannel = "torvelina.audio/decoder";
    static constexpr int kDefaultSamples = 3200;

    // Over the host's channel end; without one every load gives none.
    explicit WaveformService(toolkit::BinaryMessenger* messenger = nullptr) : messenger_(messenger) {}

    QCoro::Task<std::optional<QList<double>>> load(QString path, int samples = kDefaultSamples) const;

private:
    QPointer<toolkit::BinaryMessenger> messenger_;
};

}  // namespace torvelina
