/*
 * Turns a named call with a loosely typed argument value into engine operations and a reply. Calls
 * that change the engine read their arguments first, so a bad argument is answered before the
 * engine has been asked to do anything. Steps that can refuse return a Result, and a refusal
 * becomes an error reply; successful changes mostly answer with a fresh state map. Exceptions are
 * sorted by a flag set just before the engine work begins: with it unset they count as argument
 * errors, with it set the engine is unloaded before the error goes back.
 */
#include "host/engine_call_dispatcher.h"

#include "host/engine/engine_argument_reader.h"
#include "host/engine/native_dsp_config_parser.h"
#include "platform/base/utf8.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <optional>

namespace host {

using torvelina::engine::EngineArgumentReader;
using torvelina::engine::EngineMap;
using torvelina::engine::EngineValue;
using torvelina::engine::NativeDspConfig;

namespace {

// Thrown while arguments are read: answered "invalid_arguments" with its text.
struct InvalidArguments {
    std::string text;
};

// Strict getters throw InvalidArguments on the first bad key, so code after them can use the
// values without checking. The lenient getters skip the reader's error state, yet the constructor
// still throws when the reader rejects the argument value as a whole.
class Arguments {
public:
    explicit Arguments(const EngineValue& value) : map_(reader_.arguments(value)) { check(); }

    std::string string(std::string_view key) { return checked(reader_.string(*map_, key)); }
    double number(std::string_view key) { return checked(reader_.number(*map_, key)); }
    std::int64_t integer(std::string_view key) { return checked(reader_.integer(*map_, key, 0)); }
    bool boolean(std::string_view key) { return checked(reader_.boolean(*map_, key)); }
    // Paths, addresses and device ids must be UTF-8.
    std::string utf8Path(std::string_view key) { return requireUtf8(string(key)); }
    // Parses the same top-level map the other getters use, so the DSP keys sit beside keys such as
    // "path" and "volume" rather than in a nested object. A parse failure is rethrown as an
    // argument error.
    NativeDspConfig dsp() {
        auto parsed = torvelina::engine::parseNativeDspConfig(*map_);
        if (!parsed) throw InvalidArguments{parsed.errorMessage()};
        return std::move(parsed).value();
    }
    // Read without any error: used when present and of the right type.
    bool lenientBool(std::string_view key) const {
        // A missing key and a value of another type both give false, so a caller cannot tell them
        // from an explicit false.
        const EngineValue* v = map_->find(key);
        return v && v->isBool() && v->asBool();
    }
    std::string lenientString(std::string_view key) const {
        const EngineValue* v = map_->find(key);
        return v && v->isString() ? v->asString() : std::string();
    }
    // Static and separate from utf8Path(), so that text read leniently can be put through the same
    // check.
    static std::string requireUtf8(std::string text) {
        if (!torvelina::isValidUtf8(text)) throw InvalidArguments{kInvalidUtf8PathText};
        return text;
    }

private:
    void check() const {
        if (reader_.failed()) throw InvalidArguments{reader_.error()};
    }
    // The read has already happened when this runs, because it is the function's argument;
    // checking the reader afterwards keeps the fallback value of a failed read from reaching a
    // caller.
    template <class T>
    T checked(T value) const {
        check();
        return value;
    }

    // Must stay declared before map_: members are initialised in declaration order, and map_ is
    // obtained by calling reader_.
    EngineArgumentReader reader_;
    const EngineMap* map_;
};

// Runs the engine steps in order; the first refusal ends the call with its text.
class EngineSteps {
public:
    explicit EngineSteps(EngineOperations& engine) : engine_(engine) {}

    void run(const std::function<torvelina::Result<void>()>& step) {
        // Later steps are skipped, not undone: if a load succeeds and setVolume() refuses,
        // setStereoBalance() is never called, the reply carries the volume error, and nothing here
        // unloads the item.
        if (failed_) return;
        if (const torvelina::Result<void> done = step(); !done) {
            failed_ = true;
            error_ = done.errorMessage();
        }
    }
    EngineCallReply reply() const {
        if (failed_) return EngineCallReply::error(kNativeAudioErrorCode, error_);
        // The snapshot is taken here, after the steps have run, so the reply shows their effect;
        // after a refusal none is taken.
        return EngineCallReply::success(torvelina::engine::buildStateMap(engine_.snapshot()));
    }

private:
    EngineOperations& engine_;
    bool failed_ = false;
    std::string error_;
};

// A call with a single engine step; its arguments were read before this is reached.
EngineCallReply oneStep(EngineOperations& engine, bool& engineTouched,
                        const std::function<torvelina::Result<void>()>& step) {
    // Set through the reference before the step runs, so that an exception thrown by the step is
    // seen as an engine failure in dispatchEngineCall()'s handler.
    engineTouched = true;
    EngineSteps steps(engine);
    steps.run(step);
    return steps.reply();
}

EngineCallReply stateReply(EngineOperations& engine) {
    return EngineCallReply::success(torvelina::engine::buildStateMap(engine.snapshot()));
}

}  // namespace

EngineCallReply dispatchEngineCall(EngineOperations& engine, std::string_view method,
                                   const EngineValue& value) {
    // Decides what a std::exception means below. A branch that changes the engine must finish
    // reading its arguments before setting this; otherwise a malformed argument could unload the
    // item that is playing.
    bool engineTouched = false;
    try {
        // These queries leave the flag unset, so an exception from one of them does not unload the
        // current item.
        if (method == "probeCapabilities") return EngineCallReply::success(engine.capabilityMap());
        if (method == "getDynamicState") return stateReply(engine);
        if (method == "getPlaybackFacts")
            return EngineCallReply::success(torvelina::engine::buildPlaybackFactsMap(engine.snapshot()));
        if (method == "listOutputDevices") return EngineCallReply::success(engine.outputDeviceList());
        if (method == "probeTrackFormat") {
            Arguments args(value);
            const std::string path = args.utf8Path("path");
            engineTouched = true;
            return EngineCallReply::success(
                torvelina::engine::buildTrackFormatMap(engine.probeTrackFormat(path)));
        }
        if (method == "setBitPerfect") {
            Arguments args(value);
            // Leniently read: a call without a proper "enabled" is not rejected but switches the
            // mode off.
            const bool enabled = args.lenientBool("enabled");
            engineTouched = true;
            engine.setBitPerfect(enabled);
            return stateReply(engine);
        }
        if (method == "setSpectrumShown") {
            Arguments args(value);
            const bool shown = args.lenientBool("shown");
            engineTouched = true;
            engine.setSpectrumShown(shown);
            return stateReply(engine);
        }
        if (method == "setOutputDevice") {
            Arguments args(value);
            // A missing or non-string id arrives here as an empty string instead of being
            // rejected; text that is not UTF-8 still ends the call.
            const std::string deviceId = Arguments::requireUtf8(args.lenientString("deviceId"));
            engineTouched = true;
            engine.setOutputDevice(deviceId);
            return stateReply(engine);
        }
        if (method == "loadDynamicLocal") {
            Arguments args(value);
            const std::string path = args.utf8Path("path");
            const std::int64_t positionMs = args.integer("positionMs");
            const double volume = args.number("volume");
            const double balanceDb = args.number("stereoBalanceDb");
            const NativeDspConfig dsp = args.dsp();
            engineTouched = true;
            EngineSteps steps(engine);
            // Loading goes first, so a refused load leaves volume and balance untouched. The
            // lambdas may capture locals by reference because run() calls them before it returns.
            steps.run([&] { return engine.loadLocal(path, positionMs, dsp); });
            steps.run([&] { return engine.setVolume(volume); });
            steps.run([&] { return engine.setStereoBalance(balanceDb); });
            return steps.reply();
        }
        if (method == "loadDynamicLive") {
            Arguments args(value);
            const std::string url = args.utf8Path("url");
            const double volume = args.number("volume");
            const double balanceDb = args.number("stereoBalanceDb");
            const NativeDspConfig dsp = args.dsp();
            engineTouched = true;
            EngineSteps steps(engine);
            steps.run([&] { return engine.loadLive(url, dsp); });
            steps.run([&] { return engine.setVolume(volume); });
            steps.run([&] { return engine.setStereoBalance(balanceDb); });
            return steps.reply();
        }
        if (method == "playDynamic") return oneStep(engine, engineTouched, [&] { return engine.play(); });
        if (method == "pauseDynamic") return oneStep(engine, engineTouched, [&] { return engine.pause(); });
        if (method == "stopDynamic") return oneStep(engine, engineTouched, [&] { return engine.stop(); });
        if (method == "seekDynamic") {
            // The temporary reader lives only for this statement; a bad position throws here,
            // before oneStep() can set the flag.
            const std::int64_t positionMs = Arguments(value).integer("positionMs");
            return oneStep(engine, engineTouched, [&] { return engine.seek(positionMs); });
        }
        if (method == "setDynamicVolume") {
            const double volume = Arguments(value).number("volume");
            return oneStep(engine, engineTouched, [&] { return engine.setVolume(volume); });
        }
        if (method == "setDynamicStereoBalance") {
            const double balanceDb = Arguments(value).number("stereoBalanceDb");
            return oneStep(engine, engineTouched, [&] { return engine.setStereoBalance(balanceDb); });
        }
        if (method == "setDynamicPhaseInvert") {
            Arguments args(value);
            const bool left = args.boolean("left");
            const bool right = args.boolean("right");
            engineTouched = true;
            engine.setPhaseInvert(left, right);
            return stateReply(engine);
        }
        if (method == "configureDynamicDsp") {
            const NativeDspConfig dsp = Arguments(value).dsp();
            return oneStep(engine, engineTouched, [&] { return engine.configureDsp(dsp); });
        }
        if (method == "setTrackGain") {
            Arguments args(value);
            const double gainDb = args.number("gainDb");
            engineTouched = true;
            engine.setTrackGain(gainDb);
            return stateReply(engine);
        }
        if (method == "scanLoudnessStart") {
            Arguments args(value);
            // Going through the unsigned type keeps the low 32 bits instead of clamping:
            // 4294967301 becomes 5, and -1 stays -1.
            const auto sampleSeconds =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(args.integer("sampleSeconds")));
            const auto maxRateHz =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(args.integer("maxRateHz")));
            const std::string path = args.string("path");
            engineTouched = true;
            const torvelina::Result<bool> started = engine.startLoudnessScan(path, sampleSeconds, maxRateHz);
            // {started: false} means "a scan is running"; a scan that cannot start is a failure.
            if (!started) return EngineCallReply::error(kNativeAudioErrorCode, started.errorMessage());
            return EngineCallReply::success(torvelina::engine::buildLoudnessStartMap(started.value()));
        }
        if (method == "scanLoudnessResult")
            return EngineCallReply::success(
                torvelina::engine::buildLoudnessResultMap(engine.loudnessScanResult()));
        if (method == "cancelLoudnessScan") {
            Arguments args(value);
            const std::int64_t cancel = args.integer("cancel");
            // The argument is an integer, not a boolean: 0 passes false and any other value passes
            // true. The reply is a bare true, with no state map.
            engine.setLoudnessCancelRequested(cancel != 0);
            return EngineCallReply::success(EngineValue(true));
        }
        if (method == "unloadDynamic") {
            // With the flag set, an exception from this unload() leads the handler to try
            // unloading once more.
            engineTouched = true;
            engine.unload();
            return stateReply(engine);
        }
        // An unknown name ends here without its arguments being read or the engine being called.
        return EngineCallReply::notImplemented();
    } catch (const InvalidArguments& invalid) {
        // InvalidArguments does not derive from std::exception, so it needs its own handler. It
        // leaves the engine as it was.
        return EngineCallReply::error(kInvalidArgumentsCode, invalid.text);
    } catch (const std::exception& failure) {
        // Nothing was asked to change yet, so the current item is kept and the call is answered as
        // an argument error.
        if (!engineTouched) return EngineCallReply::error(kInvalidArgumentsCode, failure.what());
        // A failure inside the engine must not leave a half-loaded item behind.
        try {
            engine.unload();
        } catch (...) {
            // The call's own failure is the answer; a failing unload after it is only worth a line.
            std::fputs("[TORVELINA] engine unload after a failed call failed as well\n", stderr);
        }
        return EngineCallReply::error(kNativeAudioErrorCode, failure.what());
    }
}

}  // namespace host
