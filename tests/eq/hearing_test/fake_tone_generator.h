#pragma once
// A tone generator that records what it is asked to play instead of playing it; a tone can be
// made to fail, or held until the test lets it end.

#include "app/features/audio_dna/domain/tone_generator.h"
#include "platform/state/async_tasks.h"

#include <QList>

#include <chrono>
#include <optional>
#include <string>

namespace torvelina::audio_dna::testing {

class FakeToneGenerator final : public ToneGenerator {
public:
    QCoro::Task<Result<void>> stop() override {
        ++stops;
        holding = false;
        if (stopFailure) co_return Result<void>::failure(*stopFailure);
        co_return Result<void>::success();
    }
    QCoro::Task<Result<void>> dispose() override {
        ++disposals;
        holding = false;
        co_return Result<void>::success();
    }

    QList<ToneRequest> tones;
    int stops = 0;
    int disposals = 0;
    std::optional<std::string> toneFailure;
    std::optional<std::string> stopFailure;
    // While set, a tone lasts until `release`, `stop` or `dispose`.
    bool holding = false;
    bool tonePlaying = false;

    void release() { holding = false; }

protected:
    QCoro::Task<Result<void>> sendTone(ToneRequest request) override {
        tones.append(request);
        if (toneFailure) co_return Result<void>::failure(*toneFailure);
        tonePlaying = true;
        while (holding) co_await delay(std::chrono::milliseconds(1));
        tonePlaying = false;
        co_return Result<void>::success();
    }
};

}  // namespace torvelina::audio_dna::testing
