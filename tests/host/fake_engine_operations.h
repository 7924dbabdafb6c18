/*
 * Stands in for the engine so that host code can be tested without audio. Most operations append
 * one text line to a shared log, and a test compares that log to see which calls arrived, in what
 * order and with which values. The public fields are set by the test beforehand and steer the
 * answers: a refused volume, a throwing play, a held load or a chosen scan reply. Loading and
 * unloading change one flag, which the reported state then reflects.
 */
#pragma once
// An engine that records the operations it is asked for and refuses what a test tells it to.

#include "host/engine_operations.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace host::testing {

class FakeEngineOperations : public EngineOperations {
public:
    std::vector<std::string> log;  // engine control thread only; read after the calls are answered
    // Set by either kind of load and cleared by unload; a test may also preset it to begin with an
    // item in place.
    bool loaded = false;
    // A non-empty text makes setVolume fail with that text and leaves no log line.
    std::string refuseVolumeWith;
    // When set, a local load holds the engine control thread until the test releases it.
    std::shared_future<void> loadGate;
    // Makes play throw instead of returning an error, which exercises the caller's exception path
    // rather than its Result path.
    bool throwOnPlay = false;
    bool loudnessCancel = false;
    // What a scan start answers: true, false (one is running), or an error text.
    std::variant<bool, std::string> scanStart = true;

    // What the state reports besides `loaded`.
    torvelina::engine::EngineSnapshot reported;

    torvelina::engine::EngineSnapshot snapshot() override {
        // The flag overrides the copy, so setting reported.loaded has no effect; a test sets the
        // loaded field instead.
        torvelina::engine::EngineSnapshot s = reported;
        s.loaded = loaded;
        return s;
    }
    torvelina::engine::EngineValue capabilityMap() override {
        return torvelina::engine::EngineMap{{"probe", true}};
    }
    torvelina::engine::EngineValue outputDeviceList() override { return torvelina::engine::EngineList{}; }
    std::optional<torvelina::engine::TrackFormat> probeTrackFormat(const std::string& path) override {
        // The probe is logged even though its answer is an empty optional, so a test can check the
        // path that was passed on.
        log.push_back("probe " + path);
        return std::nullopt;
    }
    void setBitPerfect(bool enabled) override { log.push_back(enabled ? "bitPerfect on" : "bitPerfect off"); }
    // The quotes keep an empty id visible in the log, as "device ''".
    void setOutputDevice(const std::string& id) override { log.push_back("device '" + id + "'"); }
    void setSpectrumShown(bool shown) override {
        log.push_back(shown ? "spectrum shown" : "spectrum hidden");
    }
    torvelina::Result<void> loadLocal(const std::string& path, std::int64_t positionMs,
                                      const torvelina::engine::NativeDspConfig&) override {
        // A default-constructed future is not valid, so ungated loads go straight on. The wait
        // comes before the log line and the flag, so neither shows a load that is still held.
        if (loadGate.valid()) loadGate.wait();
        log.push_back("load " + path + " @" + std::to_string(positionMs));
        loaded = true;
        return {};
    }
    torvelina::Result<void> loadLive(const std::string& url,
                                     const torvelina::engine::NativeDspConfig&) override {
        log.push_back("live " + url);
        loaded = true;
        return {};
    }
    torvelina::Result<void> play() override {
        if (throwOnPlay) throw std::runtime_error("thread could not start");
        log.push_back("play");
        return {};
    }
    // The comma runs push_back first and then returns an empty, successful Result; the other
    // one-line operations use the same form.
    torvelina::Result<void> pause() override { return log.push_back("pause"), torvelina::Result<void>(); }
    torvelina::Result<void> stop() override { return log.push_back("stop"), torvelina::Result<void>(); }
    torvelina::Result<void> seek(std::int64_t ms) override {
        return log.push_back("seek " + std::to_string(ms)), torvelina::Result<void>();
    }
    torvelina::Result<void> setVolume(double volume) override {
        if (!refuseVolumeWith.empty()) return torvelina::Error{refuseVolumeWith};
        // std::to_string prints six decimals, so a volume of 0.5 is logged as "volume 0.500000";
        // expected lines must match that.
        log.push_back("volume " + std::to_string(volume));
        return {};
    }
    torvelina::Result<void> setStereoBalance(double db) override {
        return log.push_back("balance " + std::to_string(db)), torvelina::Result<void>();
    }
    void setPhaseInvert(bool l, bool r) override {
        // Each side prints its letter or a dash, so inverting only the left channel gives "phase
        // L-".
        log.push_back(std::string("phase ") + (l ? "L" : "-") + (r ? "R" : "-"));
    }
    torvelina::Result<void> configureDsp(const torvelina::engine::NativeDspConfig&) override {
        return log.push_back("dsp"), torvelina::Result<void>();
    }
    void setTrackGain(double db) override { log.push_back("gain " + std::to_string(db)); }
    void unload() override {
        log.push_back("unload");
        loaded = false;
    }
    torvelina::Result<bool> startLoudnessScan(const std::string& path, std::int32_t s,
                                              std::int32_t r) override {
        log.push_back("scan " + path + " " + std::to_string(s) + " " + std::to_string(r));
        // The request is logged before this choice, so a refused scan shows up too. A held text
        // becomes an error; otherwise the held bool is the successful answer.
        if (const std::string* error = std::get_if<std::string>(&scanStart)) return torvelina::Error{*error};
        return std::get<bool>(scanStart);
    }
    torvelina::engine::LoudnessScanReply loudnessScanResult() override { return {}; }
    void setLoudnessCancelRequested(bool cancel) override { loudnessCancel = cancel; }
};

}  // namespace host::testing
