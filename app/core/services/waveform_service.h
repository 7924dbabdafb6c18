#pragma once
// Waveforms of files for the seek bar, from the audio decoder plug-in: the file's loudness envelope
// as `samples` values in 0..1 over equal slices from its start to its end. The decoding runs in
// the host, off the UI thread. Streams and missing files give no values (an empty list), a file
// the host cannot decode its refusal: either way the bar then draws without a waveform.

#include "platform/base/result.h"
#include "platform/toolkit/binary_messenger.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

namespace torvelina {

class WaveformService {
public:
    static constexpr const char* kChannel = "torvelina.audio/decoder";
    static constexpr int kDefaultSamples = 3200;

    // Over the host's channel end; without one every load gives none.
    explicit WaveformService(toolkit::BinaryMessenger* messenger = nullptr) : messenger_(messenger) {}

    QCoro::Task<Result<QList<double>>> load(QString path, int samples = kDefaultSamples) const;

private:
    QPointer<toolkit::BinaryMessenger> messenger_;
};

}  // namespace torvelina
