/*
 * Takes the host's end of the engine method channel on the messenger a test passes in, so calls
 * sent over that messenger arrive here. An incoming call is first appended to `calls`, then either
 * parked in `pending` because its method is named in `holdNext`, or looked up in `answers` and
 * replied to before the handler returns. Tests fill `answers` through `answer` or `fail` before
 * the call arrives, read `calls` or `methods` afterwards, and finish parked calls in arrival order
 * with `releaseHeld`.
 */
#pragma once
// A stand-in for the host's engine channel: records every call and answers from a table
// (success value, error, or no implementation) keyed by method name. The calls and replies are
// the seeds of the engine channel's fuzz targets.

#include "app/features/playback/data/datasources/audio_engine_bridge.h"

#include "platform/toolkit/method_channel.h"
#include "platform/toolkit/standard_method_codec.h"
#include "tests/support/fuzz_seed.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace playback_test {

struct RecordedCall {
    std::string method;
    toolkit::EncodableValue arguments;
};

class FakeEngineChannel {
public:
    using Answer = std::function<toolkit::MethodCallOutcome(const toolkit::EncodableValue& arguments)>;

    // The handler set here captures `this`, so the object must stay at its address for as long as
    // the messenger can deliver calls.
    explicit FakeEngineChannel(toolkit::BinaryMessenger& messenger)
        : host_(messenger, QString::fromLatin1(torvelina::native_audio::kEngineChannel)) {
        host_.setMethodCallHandler(
            [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
                // Recorded before the hold check, so held calls and those without an answer show
                // up in `calls` too.
                calls.push_back({call.method, call.arguments});
                // The name is removed on its first match, so one entry holds one call: with "play"
                // in the set, the first "play" is parked and the second is answered from the
                // table.
                if (const auto held = holdNext.find(call.method); held != holdNext.end()) {
                    holdNext.erase(held);
                    pending.push_back(std::move(result));
                    return;
                }
                testing_support::keepFuzzSeed("engine_call",
                                              toolkit::StandardMethodCodec::encodeMethodCall(call));
                const auto found = answers.find(call.method);
                if (found == answers.end()) return result->notImplemented();
                // Runs anew for each call, so an `Answer` stored directly in the table can depend
                // on the arguments.
                const toolkit::MethodCallOutcome outcome = found->second(call.arguments);
                if (outcome.isSuccess()) {
                    testing_support::keepFuzzSeed(
                        "engine_reply", toolkit::StandardMethodCodec::encodeSuccessEnvelope(outcome.value()));
                    result->success(outcome.value());
                } else if (outcome.isError()) {
                    const toolkit::MethodError& error = outcome.error();
                    testing_support::keepFuzzSeed("engine_reply",
                                                  toolkit::StandardMethodCodec::encodeErrorEnvelope(
                                                      error.code, error.message, error.details));
                    result->error(error.code, error.message.value_or(""), error.details);
                } else {
                    result->notImplemented();
                }
            });
    }

    void answer(const std::string& method, toolkit::EncodableValue value) {
        // The value is copied into the closure and serves each later call of the method until
        // `answer` or `fail` replaces the entry.
        answers[method] = [value](const toolkit::EncodableValue&) {
            return toolkit::MethodCallOutcome(value);
        };
    }
    void fail(const std::string& method, const std::string& code, const std::string& message) {
        answers[method] = [code, message](const toolkit::EncodableValue&) {
            return toolkit::MethodCallOutcome(toolkit::MethodError{code, message, {}});
        };
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const auto& call : calls) names.push_back(call.method);
        return names;
    }

    // Answers the oldest held call with `value`.
    void releaseHeld(toolkit::EncodableValue value) {
        // Needs at least one held call, as `front` of an empty vector is undefined. The result
        // leaves `pending` before the reply is sent, so a call that the reply triggers can be
        // parked in turn.
        std::unique_ptr<toolkit::MethodResult> result = std::move(pending.front());
        pending.erase(pending.begin());
        result->success(value);
    }

    std::map<std::string, Answer> answers;
    std::vector<RecordedCall> calls;
    // The next call of each method named here waits for `releaseHeld` instead of its answer.
    std::set<std::string> holdNext;
    std::vector<std::unique_ptr<toolkit::MethodResult>> pending;

private:
    toolkit::MethodChannel host_;
};

}  // namespace playback_test
