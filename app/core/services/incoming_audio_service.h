#pragma once
// Client of the incoming-files channel: the file the program was started with, and files the
// host hands over later, reach the application as `IncomingAudio` values.

#include "platform/base/result.h"
#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/encodable_value.h"
#include "platform/toolkit/method_channel.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace torvelina {

inline constexpr const char* kIncomingAudioChannel = "com.torvelina.audio/incoming";

struct IncomingAudio {
    QString uri;    // empty when none was given
    QString title;  // without the file name's extension

    // Fails when "uri" or "title" is present but not a text.
    static Result<IncomingAudio> fromMap(const toolkit::EncodableMap& map);
    bool operator==(const IncomingAudio&) const = default;
};

class IncomingAudioService {
public:
    // Returns whether the file was taken.
    using Callback = std::function<QCoro::Task<bool>(IncomingAudio audio)>;

    explicit IncomingAudioService(toolkit::BinaryMessenger& messenger);

    // Installs the handler for "audioOpened", then asks the host once for the file the program
    // was started with and hands it to the callback. Fails when that request fails or its
    // answer is malformed.
    QCoro::Task<Result<void>> initialize(Callback onAudio);
    // Removes the channel's handler.
    void dispose();

private:
    std::shared_ptr<toolkit::MethodChannel> channel_;
    std::shared_ptr<Callback> callback_;
};

}  // namespace torvelina
