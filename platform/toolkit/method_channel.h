#pragma once
// A named channel of method calls over the binary messenger, in the standard method encoding.
// The host installs a handler; the application awaits calls:
//
//   MethodChannel channel(messenger, "torvelina.audio/window_mode");
//   channel.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
//       if (call.method == "bringToFront") result->success(true); else result->notImplemented();
//   });
//   MethodCallOutcome outcome = co_await channel.invokeMethod("bringToFront");
//   Result<EncodableValue> value = co_await channel.invokeMethodForValue("bringToFront");
//
// A call nobody handles, a call the handler declines and a call that cannot be decoded all end
// as "not implemented". UI thread only, except MethodResult (any thread).

#include "platform/toolkit/binary_messenger.h"
#include "platform/toolkit/method_call.h"
#include "platform/toolkit/method_call_outcome.h"
#include "platform/toolkit/method_result.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace toolkit {

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

class MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, QString name);
    ~MethodChannel();  // removes the handler this channel installed
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const QString& name() const { return name_; }

    // Installs the handler (an empty one removes it). An exception escaping the handler is
    // logged; its caller then hears "not implemented".
    void setMethodCallHandler(MethodCallHandler handler);

    // The channel object may go away while the call is pending; the call still completes.
    QCoro::Task<MethodCallOutcome> invokeMethod(std::string method, EncodableValue arguments = {}) const;

    // The same call for a caller that wants only the success value: a refusal or a missing
    // handler fails as MethodCallOutcome::valueOrError says, naming this channel.
    QCoro::Task<torvelina::Result<EncodableValue>> invokeMethodForValue(std::string method,
                                                                        EncodableValue arguments = {}) const;

private:
    QPointer<BinaryMessenger> messenger_;
    QString name_;
    bool handlerInstalled_ = false;
};

}  // namespace toolkit
