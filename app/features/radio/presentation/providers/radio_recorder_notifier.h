#pragma once
// Recording a station's stream as it arrives. This build has no recorder: every start answers
// "unsupported" and nothing is ever recorded, so stopping hands back the state unchanged. The
// player page's record item talks to it through `radioRecorderProvider`.

#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::radio {

struct RadioRecording {
    bool isRecording = false;
    std::int64_t bytes = 0;
    std::int64_t seconds = 0;
    QString filePath;
    bool operator==(const RadioRecording&) const = default;
};

class RadioRecorderNotifier final : public Notifier<RadioRecording> {
public:
    static inline const QString kUnsupported = QStringLiteral("unsupported");

    RadioRecorderNotifier() : Notifier(RadioRecording{}) {}

    // None when recording began, "hls" for a stream in chunks, else the reason it did not.
    QCoro::Task<std::optional<QString>> start(QString title, QString streamUrl);
    // The recording as it ended.
    QCoro::Task<RadioRecording> stop();
};

extern const NotifierProvider<RadioRecorderNotifier> radioRecorderProvider;

}  // namespace torvelina::radio
