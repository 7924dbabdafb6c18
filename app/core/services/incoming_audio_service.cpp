#include "app/core/services/incoming_audio_service.h"

#include "app/core/localization/l10n.h"

#include <stdexcept>

namespace torvelina {
namespace {

using toolkit::EncodableMap;
using toolkit::EncodableValue;
using toolkit::MethodCall;
using toolkit::MethodResult;

QString textMember(const EncodableMap& map, const char* key, const QString& whenAbsent) {
    const EncodableValue* value = map.find(key);
    if (!value || value->isNull()) return whenAbsent;
    const std::string* text = value->text();
    if (!text) throw std::invalid_argument(std::string("IncomingAudio: \"") + key + "\" is not a text");
    return QString::fromStdString(*text);
}

// Answers one "audioOpened" call once the callback has decided.
QCoro::Task<> answerAudioOpened(std::shared_ptr<IncomingAudioService::Callback> callback, IncomingAudio audio,
                                std::unique_ptr<MethodResult> result) {
    try {
        const bool taken = co_await (*callback)(std::move(audio));
        result->success(taken);
    } catch (const std::exception& e) {
        result->error("incoming_audio_error", std::string(e.what()));
    }
}

}  // namespace

IncomingAudio IncomingAudio::fromMap(const EncodableMap& map) {
    IncomingAudio audio;
    audio.uri = textMember(map, "uri", QString());
    audio.title = textMember(map, "title", L10n::current().openedAudioFile());
    // "name.ext" loses its extension; a title whose only dot comes first stays whole.
    const qsizetype dot = audio.title.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) audio.title.truncate(dot);
    return audio;
}

IncomingAudioService::IncomingAudioService(toolkit::BinaryMessenger& messenger)
    : channel_(
          std::make_shared<toolkit::MethodChannel>(messenger, QString::fromLatin1(kIncomingAudioChannel))) {}

QCoro::Task<void> IncomingAudioService::initialize(Callback onAudio) {
    callback_ = std::make_shared<Callback>(std::move(onAudio));
    channel_->setMethodCallHandler(
        [callback = callback_](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method != "audioOpened") {
                result->success(false);
                return;
            }
            const EncodableMap* arguments = call.arguments.map();
            IncomingAudio audio;
            try {
                audio = IncomingAudio::fromMap(arguments ? *arguments : EncodableMap());
            } catch (const std::exception& e) {
                result->error("invalid_arguments", std::string(e.what()));
                return;
            }
            answerAudioOpened(callback, std::move(audio), std::move(result));
        });

    std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    std::shared_ptr<Callback> callback = callback_;
    const EncodableValue reply = co_await channel->invokeMethodOrThrow("consumeIncomingAudio");
    if (const EncodableMap* map = reply.map()) co_await (*callback)(IncomingAudio::fromMap(*map));
}

void IncomingAudioService::dispose() { channel_->setMethodCallHandler({}); }

}  // namespace torvelina
