#pragma once
// Client of the incoming-files channel: the file the program was started with, and files the
// host hands over later, reach the application as `IncomingAudio` values.

#include "platform/base/result.h"
#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/encodable_value.h"
#include "platform/toolkit/method_channel.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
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

    // How often, and how far apart, the first ask is made while nobody answers the channel.
    static constexpr int kAskAttempts = 20;
    static constexpr std::chrono::milliseconds kAskPause{100};

    // Installs the handler for "audioOpened", then asks the host for the file the program was
    // started with and hands it to the callback. While no handler answers on the host's side (it
    // may come later than the application), the ask is made again; a service disposed meanwhile
    // (the program is closing) stops quietly. Fails when the request fails otherwise, its answer
    // is malformed, or nobody answers after every attempt.
    QCoro::Task<Result<void>> initialize(Callback onAudio);
    // Removes the channel's handler and ends a pending first ask.
    void dispose();

private:
    std::shared_ptr<toolkit::MethodChannel> channel_;
    std::shared_ptr<Callback> callback_;
    std::shared_ptr<bool> disposed_ = std::make_shared<bool>(false);
};

}  // namespace torvelina
