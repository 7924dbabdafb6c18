/*
 * Turns typed playback requests into maps for the engine channel and turns the replies into values
 * or errors. Calls that answer with a state go through invokeDynamicState, which tells a missing
 * state from a malformed one; the raw state and the playback facts get the same checks in their
 * own coroutines, and the probe, list and scan calls read an absent reply more mildly. Requests
 * that carry DSP settings build their map through dspMap before the task exists, so an
 * out-of-range setting throws from the call itself. Coroutines hold their own reference to the
 * channel while they wait for the host.
 */
#include "app/features/playback/data/datasources/audio_engine_bridge.h"

#include "app/features/playback/data/datasources/native_audio_errors.h"

#include <QCoroTimer>

#include <cmath>

namespace torvelina::native_audio {

using toolkit::EncodableList;
using toolkit::EncodableMap;
using toolkit::EncodableValue;

namespace {

// The wire carries whole milliseconds. The cast truncates towards zero, so 1999 µs becomes 1 and a
// position is sent at most just under 1 ms early.
std::int64_t wholeMillis(std::chrono::microseconds time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

// The finished scan's four values, copied unchanged.
EncodableMap loudnessResultOf(const EncodableMap& reply) {
    EncodableMap result;
    for (const char* key : {"code", "lufs", "peakDbfs", "seconds"}) {
        const EncodableValue* value = reply.find(key);
        // A key the reply lacks is still set, to a default-constructed value, so the result has
        // all four keys whatever the host left out.
        result.set(key, value ? *value : EncodableValue());
    }
    return result;
}

}  // namespace

// The channel is held by shared_ptr so that the coroutines below can take their own reference to
// it.
AudioEngineBridge::AudioEngineBridge(toolkit::BinaryMessenger& messenger)
    : channel_(std::make_shared<toolkit::MethodChannel>(messenger, QString::fromLatin1(kEngineChannel))) {}

EncodableMap AudioEngineBridge::dspMap(const NativeDspInputs& dsp) {
    // Runs before anything is built, and needs the plan's rate because the permitted range depends
    // on it. It throws, so callers that want a Result must check the range first, as
    // dspWithinRange does in the path controller.
    validate(dsp.dynamic, dsp.plan.sampleRate);
    // Decibels add where gains multiply, so the sum is the boost if the plan and the three effects
    // peak together: 3 + 2 + 0 + 1.5 gives 6.5 dB. The compressor and the dynamic EQ do not count
    // towards it.
    const double totalBoostDb =
        dsp.plan.maximumBoostDb + dsp.bass.headroomDb + dsp.crystal.headroomDb + dsp.reverb.headroomDb;
    // The tiny threshold stands in for zero, so a rounding residue in the sum does not switch the
    // limiter on. A plan with another policy keeps it off whatever the boost.
    const bool limiterEnabled = dsp.plan.limiterPolicy == eq::EqLimiterPolicy::protect && totalBoostDb > 1e-9;
    // The limiter's ceiling and release are sent even while it is disabled, so the map has the
    // same shape for all settings.
    return EncodableMap{
        {"preampLinear", dsp.plan.preampLinear},
        {"staticSections", coefficientMaps(dsp.plan.sections)},
        {"limiter", EncodableMap{{"enabled", limiterEnabled},
                                 {"ceilingDbfs", dsp.plan.limiterCeilingDbfs},
                                 {"releaseMs", 100.0}}},
        {"dynamic", toMap(dsp.dynamic)},
        {"compressor", toMap(dsp.compressor)},
        {"bass", toMap(dsp.bass)},
        {"crystal", toMap(dsp.crystal)},
        {"reverb", dsp.reverb.toMap()},
    };
}

// The common path of the state calls. The error kind depends on how far the reply gets: a null one
// is a state error, one that is no map or does not parse is a format error.
AudioEngineBridge::State AudioEngineBridge::invokeDynamicState(std::string method,
                                                               EncodableValue arguments) const {
    // A member coroutine keeps only `this`, not the object. The local reference keeps the channel
    // alive across the wait, and nothing after it touches the bridge.
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    // The arguments are moved, but the method name is not, since the error texts below still need
    // it.
    Result<EncodableValue> answer = co_await channel->invokeMethodForValue(method, std::move(arguments));
    TORVELINA_CO_TRY_ASSIGN(const EncodableValue reply, std::move(answer));
    // Tested before map(), which would otherwise report an absent state as a malformed one.
    if (reply.isNull()) co_return nativeStateError("Native audio returned no state for " + method + ".");
    const EncodableMap* map = reply.map();
    if (!map) co_return nativeFormatError("Invalid native audio state: " + method);
    Result<DynamicAudioState> state = DynamicAudioState::fromMap(*map);
    // Only the parser's text is kept; its error is rebuilt under the format kind, so callers see
    // one kind for unreadable states.
    if (!state) co_return nativeFormatError(state.errorMessage());
    co_return state;
}

// A plain function, not a coroutine: the path, the position and the DSP map are all packed before
// it returns, and dspMap can throw right here. A start of 2 500 900 µs is sent as 2500.
AudioEngineBridge::State AudioEngineBridge::loadDynamicLocal(QString path, std::chrono::microseconds start,
                                                             double volume, double stereoBalanceDb,
                                                             NativeDspInputs dsp) const {
    EncodableMap arguments{{"path", path.toStdString()},
                           {"positionMs", wholeMillis(start)},
                           {"volume", volume},
                           {"stereoBalanceDb", stereoBalanceDb},
                           {"dsp", dspMap(dsp)}};
    return invokeDynamicState("loadDynamicLocal", std::move(arguments));
}

// Like the file load, but with `url` in place of `path` and no start position.
AudioEngineBridge::State AudioEngineBridge::loadDynamicLive(QString url, double volume,
                                                            double stereoBalanceDb,
                                                            NativeDspInputs dsp) const {
    EncodableMap arguments{{"url", url.toStdString()},
                           {"volume", volume},
                           {"stereoBalanceDb", stereoBalanceDb},
                           {"dsp", dspMap(dsp)}};
    return invokeDynamicState("loadDynamicLive", std::move(arguments));
}

// Sends the whole DSP map, not a difference, so callers must pass the settings of the unchanged
// effects too.
AudioEngineBridge::State AudioEngineBridge::configureDynamicDsp(NativeDspInputs dsp) const {
    return invokeDynamicState("configureDynamicDsp", EncodableMap{{"dsp", dspMap(dsp)}});
}

// The calls without arguments pass the default value. They too answer with a full state, which the
// path controller publishes without asking again.
AudioEngineBridge::State AudioEngineBridge::playDynamic() const { return invokeDynamicState("playDynamic"); }
AudioEngineBridge::State AudioEngineBridge::pauseDynamic() const {
    return invokeDynamicState("pauseDynamic");
}
AudioEngineBridge::State AudioEngineBridge::stopDynamic() const { return invokeDynamicState("stopDynamic"); }
AudioEngineBridge::State AudioEngineBridge::unloadDynamic() const {
    return invokeDynamicState("unloadDynamic");
}
AudioEngineBridge::State AudioEngineBridge::getDynamicState() const {
    return invokeDynamicState("getDynamicState");
}

// Truncated to milliseconds like the start of a load: 1 234 567 µs goes out as 1234.
AudioEngineBridge::State AudioEngineBridge::seekDynamic(std::chrono::microseconds position) const {
    return invokeDynamicState("seekDynamic", EncodableMap{{"positionMs", wholeMillis(position)}});
}

AudioEngineBridge::State AudioEngineBridge::setDynamicVolume(double volume) const {
    return invokeDynamicState("setDynamicVolume", EncodableMap{{"volume", volume}});
}

AudioEngineBridge::State AudioEngineBridge::setDynamicStereoBalance(double stereoBalanceDb) const {
    return invokeDynamicState("setDynamicStereoBalance", EncodableMap{{"stereoBalanceDb", stereoBalanceDb}});
}

AudioEngineBridge::State AudioEngineBridge::setDynamicPhaseInvert(bool left, bool right) const {
    return invokeDynamicState("setDynamicPhaseInvert", EncodableMap{{"left", left}, {"right", right}});
}

AudioEngineBridge::State AudioEngineBridge::setOutputDevice(QString deviceId) const {
    return invokeDynamicState("setOutputDevice", EncodableMap{{"deviceId", deviceId.toStdString()}});
}

AudioEngineBridge::State AudioEngineBridge::setBitPerfect(bool enabled) const {
    return invokeDynamicState("setBitPerfect", EncodableMap{{"enabled", enabled}});
}

AudioEngineBridge::State AudioEngineBridge::setSpectrumShown(bool shown) const {
    return invokeDynamicState("setSpectrumShown", EncodableMap{{"shown", shown}});
}

AudioEngineBridge::State AudioEngineBridge::setTrackGain(double gainDb) const {
    return invokeDynamicState("setTrackGain", EncodableMap{{"gainDb", gainDb}});
}

// Makes the same channel call as getDynamicState but skips the parsing, so a map with missing or
// odd entries still succeeds here.
QCoro::Task<Result<EncodableMap>> AudioEngineBridge::getDynamicStateMap() const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    Result<EncodableValue> answer = co_await channel->invokeMethodForValue("getDynamicState");
    // Not const, unlike the reply in invokeDynamicState, because its map is moved out at the end.
    TORVELINA_CO_TRY_ASSIGN(EncodableValue reply, std::move(answer));
    if (reply.isNull()) co_return nativeStateError("Native audio returned no state.");
    EncodableMap* map = reply.getIf<EncodableMap>();
    if (!map) co_return nativeFormatError("Invalid native audio state: getDynamicState");
    co_return std::move(*map);  // polled 30 times a second: the reply is ours to take
}

QCoro::Task<Result<PlaybackFacts>> AudioEngineBridge::getPlaybackFacts() const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    Result<EncodableValue> answer = co_await channel->invokeMethodForValue("getPlaybackFacts");
    TORVELINA_CO_TRY_ASSIGN(EncodableValue reply, std::move(answer));
    if (reply.isNull()) co_return nativeStateError("Native audio returned no state.");
    const EncodableMap* map = reply.map();
    if (!map) co_return nativeFormatError("Invalid native playback facts: getPlaybackFacts");
    // As with states, a parser's failure is reported under the format kind with its text kept.
    Result<PlaybackFacts> facts = PlaybackFacts::fromMap(*map);
    if (!facts) co_return nativeFormatError(facts.errorMessage());
    co_return facts;
}

QCoro::Task<Result<AudioEngineCapabilities>> AudioEngineBridge::probeCapabilities() const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    // Uses the raw outcome instead of invokeMethodForValue, because a refusal has to become an
    // ordinary answer here and not an error.
    toolkit::MethodCallOutcome outcome = co_await channel->invokeMethod("probeCapabilities");
    // A host without the engine (it refuses or does not know the call) has no capabilities.
    if (!outcome.isSuccess()) co_return AudioEngineCapabilities::unavailable();
    // A reference into `outcome`, which lives in the coroutine's frame until the end, so it stays
    // valid for the parsing below.
    const EncodableValue& reply = outcome.value();
    if (reply.isNull()) co_return AudioEngineCapabilities::unavailable();
    const EncodableMap* map = reply.map();
    if (!map)
        co_return nativeFormatError("Unsupported native audio bridge schema: " +
                                    toolkit::toDebugString(reply));
    Result<AudioEngineCapabilities> capabilities = AudioEngineCapabilities::fromMap(*map);
    if (!capabilities) co_return nativeFormatError(capabilities.errorMessage());
    co_return capabilities;
}

QCoro::Task<Result<std::optional<EncodableMap>>> AudioEngineBridge::probeTrackFormat(QString path) const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    EncodableMap arguments{{"path", path.toStdString()}};
    Result<EncodableValue> answer =
        co_await channel->invokeMethodForValue("probeTrackFormat", std::move(arguments));
    TORVELINA_CO_TRY_ASSIGN(const EncodableValue reply, std::move(answer));
    // Null and any other reply that is no map both end as an empty optional inside a success.
    // Callers therefore have two things to test: the Result, then the optional.
    if (const EncodableMap* map = reply.map()) co_return std::optional<EncodableMap>(*map);
    co_return std::optional<EncodableMap>();
}

QCoro::Task<Result<QList<OutputDevice>>> AudioEngineBridge::listOutputDevices() const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    Result<EncodableValue> answer = co_await channel->invokeMethodForValue("listOutputDevices");
    TORVELINA_CO_TRY_ASSIGN(const EncodableValue reply, std::move(answer));
    // Each nested test drops what it cannot read and goes on. A text row, a map that tryFromMap
    // rejects and a good map give a list of one device; the host's order is kept.
    QList<OutputDevice> devices;
    if (const EncodableList* rows = reply.list())
        for (const EncodableValue& row : *rows)
            if (const EncodableMap* map = row.map())
                if (auto device = OutputDevice::tryFromMap(*map)) devices.append(std::move(*device));
    co_return devices;
}

QCoro::Task<Result<std::optional<EncodableMap>>> AudioEngineBridge::scanLoudness(QString path) const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    // 600 polls at 50 ms make 30 s of waiting; the time the replies take comes on top.
    constexpr int kMaximumPolls = 600;
    // Accepts a null map, so callers can pass map() untested. A missing key or a value of another
    // type, such as the number 1, counts as false.
    const auto isTrue = [](const EncodableMap* map, const char* key) {
        const EncodableValue* value = map ? map->find(key) : nullptr;
        return value && value->is<bool>() && value->get<bool>();
    };
    const std::optional<EncodableMap> none;
    const EncodableMap startArguments{
        {"path", path.toStdString()}, {"maxRateHz", 48000}, {"sampleSeconds", 30}};
    Result<EncodableValue> startAnswer =
        co_await channel->invokeMethodForValue("scanLoudnessStart", startArguments);
    TORVELINA_CO_TRY_ASSIGN(const EncodableValue started, std::move(startAnswer));
    // A reply that is no map, lacks the flag or says false ends the scan before the first poll, as
    // a success without a result.
    if (!isTrue(started.map(), "started")) co_return none;
    for (int poll = 0; poll < kMaximumPolls; ++poll) {
        // Waits before asking, the first time included, so even a short scan takes at least 50 ms
        // and the host is not asked back to back.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        // Carries neither the path nor a scan number, so nothing here ties a reply to the scan
        // started above: the loop counts on one scan at a time.
        Result<EncodableValue> answer = co_await channel->invokeMethodForValue("scanLoudnessResult");
        TORVELINA_CO_TRY_ASSIGN(const EncodableValue reply, std::move(answer));
        if (reply.isNull()) co_return none;
        const EncodableMap* map = reply.map();
        // Can stand before the null test because isTrue takes a null map as not pending.
        if (isTrue(map, "pending")) continue;
        if (!map) co_return none;
        co_return std::optional<EncodableMap>(loudnessResultOf(*map));
    }
    // Giving up sends no cancel; a caller that wants the host told calls cancelLoudnessScan
    // itself.
    co_return none;
}

QCoro::Task<Result<void>> AudioEngineBridge::cancelLoudnessScan(bool cancel) const {
    const std::shared_ptr<toolkit::MethodChannel> channel = channel_;
    // The flag travels as the number 1 or 0, not as a bool, and false is sent as well.
    EncodableMap arguments{{"cancel", cancel ? 1 : 0}};
    Result<EncodableValue> answer =
        co_await channel->invokeMethodForValue("cancelLoudnessScan", std::move(arguments));
    // Only a failure matters; the content of a successful reply is dropped.
    TORVELINA_CO_TRY(answer);
    co_return Result<void>{};
}

// Recurses through maps and lists and leaves other values to their own comparison.
bool AudioEngineBridge::sameAnswer(const EncodableValue& a, const EncodableValue& b) {
    if (&a == &b) return true;
    const EncodableMap* mapA = a.map();
    const EncodableMap* mapB = b.map();
    if (mapA && mapB) {
        // Equal sizes make one direction of lookup enough, and they also keep `inOrder` from being
        // read past the end of the second map.
        if (mapA->size() != mapB->size()) return false;
        // The host writes its keys in one order: look up by position first, by key otherwise.
        auto inOrder = mapB->begin();
        for (const auto& [key, value] : *mapA) {
            // For {a, b} against {b, a} the first position holds b, so a is found by key instead.
            // Maps written in one order need no search at all.
            const EncodableValue* other = inOrder->first == key ? &inOrder->second : mapB->find(key);
            // Advances after a mismatch too, so both maps stay at the same position for the next
            // key.
            ++inOrder;
            if (!other || !sameAnswer(value, *other)) return false;
        }
        return true;
    }
    const EncodableList* listA = a.list();
    const EncodableList* listB = b.list();
    if (listA && listB) {
        // Unlike maps, lists compare by position: [1, 2] and [2, 1] differ.
        if (listA->size() != listB->size()) return false;
        for (std::size_t i = 0; i < listA->size(); ++i)
            if (!sameAnswer((*listA)[i], (*listB)[i])) return false;
        return true;
    }
    // Reached by plain values and by pairs of different kinds, such as a map against a list.
    return a == b;
}

}  // namespace torvelina::native_audio
