/*
 * Brings files from the host to one application callback by two routes. initialize first installs
 * the handler for files pushed later, then asks for the start-up file, repeating the ask while the
 * host has no handler yet. Both routes build the value with IncomingAudio::fromMap. The callback
 * and the disposed flag are shared, so running coroutines do not depend on the service object.
 */
#include "app/core/services/incoming_audio_service.h"

#include "app/core/localization/l10n.h"
#include "platform/state/async_tasks.h"

namespace torvelina {
namespace {

using toolkit::EncodableMap;
using toolkit::EncodableValue;
using toolkit::MethodCall;
using toolkit::MethodResult;

// An absent or null member yields `whenAbsent`; only a present value of another type is a failure.
Result<QString> textMember(const EncodableMap& map, const char* key, const QString& whenAbsent) {
    const EncodableValue* value = map.find(key);
    if (!value || value->isNull()) return whenAbsent;
    const std::string* text = value->text();
    if (!text) return Result<QString>::failure(std::string("IncomingAudio: \"") + key + "\" is not a text");
    return QString::fromStdString(*text);
}

// Answers one "audioOpened" call once the callback has decided.
QCoro::Task<> answerAudioOpened(std::shared_ptr<IncomingAudioService::Callback> callback, IncomingAudio audio,
                                std::unique_ptr<MethodResult> result) {
    // The shared pointer in this coroutine keeps the callback and its captures alive while its
    // task runs, even if the channel has dropped the handler.
    auto take = (*callback)(std::move(audio));
    const bool taken = co_await take;
    result->success(taken);
}

}  // namespace

Result<IncomingAudio> IncomingAudio::fromMap(const EncodableMap& map) {
    IncomingAudio audio;
    TORVELINA_TRY_ASSIGN(audio.uri, textMember(map, "uri", QString()));
    TORVELINA_TRY_ASSIGN(audio.title, textMember(map, "title", L10n::current().openedAudioFile()));
    // "name.ext" loses its extension; a title whose only dot comes first stays whole.
    const qsizetype dot = audio.title.lastIndexOf(QLatin1Char('.'));
    // "a.b.mp3" becomes "a.b"; ".flac" has its dot at 0 and a title without a dot gives -1, so
    // both stay whole.
    if (dot > 0) audio.title.truncate(dot);
    return audio;
}

IncomingAudioService::IncomingAudioService(toolkit::BinaryMessenger& messenger)
    : channel_(
          std::make_shared<toolkit::MethodChannel>(messenger, QString::fromLatin1(kIncomingAudioChannel))) {}

QCoro::Task<Result<void>> IncomingAudioService::initialize(Callback onAudio) {
    callback_ = std::make_shared<Callback>(std::move(onAudio));
    channel_->setMethodCallHandler(
        [callback = callback_](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (call.method != "audioOpened") {
                result->success(false);
                return;
            }
            const EncodableMap* arguments = call.arguments.map();
            // Missing arguments, or ones that are not a map, count as an empty map: the callback
            // then gets an empty uri and the default title.
            Result<IncomingAudio> audio = IncomingAudio::fromMap(arguments ? *arguments : EncodableMap());
            if (!audio) {
                result->error("invalid_arguments", audio.errorMessage());
                return;
            }
            // Not awaited: the coroutine owns the result and may answer after this handler has
            // returned.
            answerAudioOpened(callback, std::move(audio).value(), std::move(result));
        });

    // Copies for use after the waits below, where the service may already be gone and its members
    // must not be touched.
    std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    std::shared_ptr<Callback> callback = callback_;
    std::shared_ptr<bool> disposed = disposed_;
    Result<EncodableValue> answer = Result<EncodableValue>::failure("not asked");
    for (int attempt = 1; attempt <= kAskAttempts; ++attempt) {
        auto ask = channel->invokeMethodForValue("consumeIncomingAudio");
        answer = co_await std::move(ask);
        if (*disposed) co_return Result<void>::success();
        // Only a missing handler is worth another ask; success or a different failure ends the
        // loop. With 20 attempts there are at most 19 pauses of 100 ms, 1.9 seconds in all.
        if (answer || answer.error().code != toolkit::kNoImplementationCode || attempt == kAskAttempts) break;
        auto pause = delay(kAskPause);
        co_await std::move(pause);
        if (*disposed) co_return Result<void>::success();
    }
    TORVELINA_CO_TRY_ASSIGN(const EncodableValue reply, std::move(answer));
    // A reply that is not a map, such as null, means no start-up file: initialize succeeds without
    // calling the callback.
    if (const EncodableMap* map = reply.map()) {
        TORVELINA_CO_TRY_ASSIGN(IncomingAudio audio, IncomingAudio::fromMap(*map));
        co_await (*callback)(std::move(audio));
    }
    co_return Result<void>::success();
}

// A running initialize shares this flag and reads it after each wait in its ask loop, then returns
// success without using the answer.
void IncomingAudioService::dispose() {
    *disposed_ = true;
    channel_->setMethodCallHandler({});
}

}  // namespace torvelina
