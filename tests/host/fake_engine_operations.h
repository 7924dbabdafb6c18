#pragma once
// An engine that records the operations it is asked for and refuses what a test tells it to.

#include "host/engine_operations.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace host::testing {

class FakeEngineOperations : public EngineOperations {
public:
    std::vector<std::string> log;  // engine control thread only; read after the calls are answered
    bool loaded = false;
    std::string refuseVolumeWith;
    // When set, a local load holds the engine control thread until the test releases it.
    std::shared_future<void> loadGate;
    bool throwOnPlay = false;
    bool loudnessCancel = false;

    torvelina::engine::EngineSnapshot snapshot() override {
        torvelina::engine::EngineSnapshot s;
        s.loaded = loaded;
        return s;
    }
    torvelina::engine::EngineValue capabilityMap() override {
        return torvelina::engine::EngineMap{{"probe", true}};
    }
    torvelina::engine::EngineValue outputDeviceList() override { return torvelina::engine::EngineList{}; }
    std::optional<torvelina::engine::TrackFormat> probeTrackFormat(const std::string& path) override {
        log.push_back("probe " + path);
        return std::nullopt;
    }
    void setBitPerfect(bool enabled) override { log.push_back(enabled ? "bitPerfect on" : "bitPerfect off"); }
    bool setOutputDevice(const std::string& id, std::string&) override {
        log.push_back("device '" + id + "'");
        return true;
    }
    bool loadLocal(const std::string& path, std::int64_t positionMs,
                   const torvelina::engine::NativeDspConfig&, std::string&) override {
        if (loadGate.valid()) loadGate.wait();
        log.push_back("load " + path + " @" + std::to_string(positionMs));
        loaded = true;
        return true;
    }
    bool loadLive(const std::string& url, const torvelina::engine::NativeDspConfig&, std::string&) override {
        log.push_back("live " + url);
        loaded = true;
        return true;
    }
    bool play(std::string&) override {
        if (throwOnPlay) throw std::runtime_error("thread could not start");
        log.push_back("play");
        return true;
    }
    bool pause(std::string&) override { return log.push_back("pause"), true; }
    bool stop(std::string&) override { return log.push_back("stop"), true; }
    bool seek(std::int64_t ms, std::string&) override {
        return log.push_back("seek " + std::to_string(ms)), true;
    }
    bool setVolume(double volume, std::string& error) override {
        if (!refuseVolumeWith.empty()) {
            error = refuseVolumeWith;
            return false;
        }
        log.push_back("volume " + std::to_string(volume));
        return true;
    }
    bool setStereoBalance(double db, std::string&) override {
        return log.push_back("balance " + std::to_string(db)), true;
    }
    void setPhaseInvert(bool l, bool r) override {
        log.push_back(std::string("phase ") + (l ? "L" : "-") + (r ? "R" : "-"));
    }
    bool configureDsp(const torvelina::engine::NativeDspConfig&, std::string&) override {
        return log.push_back("dsp"), true;
    }
    void setTrackGain(double db) override { log.push_back("gain " + std::to_string(db)); }
    void unload() override {
        log.push_back("unload");
        loaded = false;
    }
    bool startLoudnessScan(const std::string& path, std::int32_t s, std::int32_t r) override {
        log.push_back("scan " + path + " " + std::to_string(s) + " " + std::to_string(r));
        return true;
    }
    torvelina::engine::LoudnessScanReply loudnessScanResult() override { return {}; }
    void setLoudnessCancelRequested(bool cancel) override { loudnessCancel = cancel; }
};

}  // namespace host::testing
