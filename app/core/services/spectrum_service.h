#pragma once
// Spectra of files from the audio decoder plug-in: what sounds at a position of a file, as
// `numberOfBands` values in 0..1 from 20 Hz to 20 kHz on a logarithmic axis. The decoding runs
// in the host, off the UI thread. Screens ask for the file that plays while the native engine
// does not analyse it (the media player's path).

#include "platform/base/result.h"
#include "platform/toolkit/binary_messenger.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>

namespace torvelina {

class SpectrumService {
public:
    static constexpr const char* kChannel = "torvelina.audio/decoder";
    static constexpr int kMaxBands = 128;

    // Over the host's channel end; without one every request fails as unanswered.
    explicit SpectrumService(toolkit::BinaryMessenger* messenger = nullptr) : messenger_(messenger) {}
    virtual ~SpectrumService() = default;

    // Fails with "Must be between 1 and 128" for another band count, "Native getSpectrum returned
    // null" for an empty answer, the host's message for a refusal ("Unknown spectrum analysis
    // error" when it gave none).
    virtual QCoro::Task<Result<QList<double>>> getSpectrum(QString path, int numberOfBands,
                                                           std::chrono::milliseconds position) const;

private:
    QPointer<toolkit::BinaryMessenger> messenger_;
};

}  // namespace torvelina
