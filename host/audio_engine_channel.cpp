/*
 * Carries method calls to the engine and its replies back. The handler converts the arguments and
 * posts a job to the control thread; the job runs dispatchEngineCall() and turns the reply's kind
 * into the matching answer. Handler and jobs use plain pointers to objects this class owns, so the
 * order of destruction matters.
 */
#include "host/audio_engine_channel.h"

#include "host/engine_call_dispatcher.h"
#include "host/engine_value_conversion.h"

namespace host {

AudioEngineChannel::AudioEngineChannel(toolkit::BinaryMessenger& messenger,
                                       std::unique_ptr<EngineOperations> engine)
    : engine_(std::move(engine)),
      control_(std::make_unique<EngineControlThread>()),
      channel_(std::make_unique<toolkit::MethodChannel>(messenger, QString::fromLatin1(kEngineChannelName))) {
    channel_->setMethodCallHandler(
        [engine = engine_.get(), control = control_.get()](const toolkit::MethodCall& call,
                                                           std::unique_ptr<toolkit::MethodResult> result) {
            // Copies only: the job owns what it reads.
            std::shared_ptr<toolkit::MethodResult> answer(std::move(result));
            // The arguments are converted before the job is queued, as `call` is only borrowed by
            // the handler. The shared answer lets the lambda be copied, which a unique pointer
            // would prevent.
            control->post([engine, answer, method = call.method, arguments = toEngineValue(call.arguments)] {
                const EngineCallReply reply = dispatchEngineCall(*engine, method, arguments);
                switch (reply.kind) {
                    case EngineCallReply::Kind::Success:
                        answer->success(toEncodableValue(reply.value));
                        break;
                    case EngineCallReply::Kind::Error:
                        answer->error(reply.code, reply.message);
                        break;
                    case EngineCallReply::Kind::NotImplemented:
                        answer->notImplemented();
                        break;
                }
            });
        });
}

AudioEngineChannel::~AudioEngineChannel() {
    channel_->setMethodCallHandler(nullptr);
    channel_.reset();
    // Has to go before the engine, which queued jobs still call through a plain pointer.
    control_.reset();
    engine_.reset();
}

}  // namespace host
