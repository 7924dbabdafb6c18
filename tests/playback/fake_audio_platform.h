#pragma once
// A media-player back-end for engine tests: records requests, answers loads at once (or when
// the test releases them: until then it reports the new item at its start, as a real back-end
// does before it seeks) and reports positions the test chooses.

#include "app/audio_player/audio_player_errors.h"
#include "app/audio_player/completer.h"
#include "app/audio_player/platform_player.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace playback_test {

using torvelina::Result;
using torvelina::audio::Micros;

class FakePlatformPlayer final : public torvelina::audio::PlatformPlayer {
public:
    explicit FakePlatformPlayer(QString id) : id_(std::move(id)) {}
    QString id() const override { return id_; }

    QCoro::Task<Result<std::optional<Micros>>> load(torvelina::audio::AudioSource source,
                                                    std::optional<Micros> initialPosition,
                                                    std::optional<int> initialIndex) override {
        requests.push_back("load");
        lastSource = source;
        event.stage = torvelina::audio::EngineTransportStage::loading;
        event.currentIndex = initialIndex.value_or(0);
        event.position = holdLoads ? Micros{0} : initialPosition.value_or(Micros{0});
        sendEvent(event);
        if (holdLoads) {
            torvelina::audio::Completer<> release;
            pendingLoad = release;
            co_await release;
            event.position = initialPosition.value_or(Micros{0});
        }
        if (lateInitialSeeks) event.position = Micros{0};
        event.stage = torvelina::audio::EngineTransportStage::ready;
        event.duration = Micros(std::chrono::seconds(200));
        sendEvent(event);
        co_return Result<std::optional<Micros>>(event.duration);
    }
    QCoro::Task<Result<void>> play() override {
        requests.push_back("play");
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> pause() override {
        requests.push_back("pause");
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> seek(Micros position, std::optional<int> index) override {
        requests.push_back("seek " + std::to_string(position.count() / 1000) +
                           (index ? " @" + std::to_string(*index) : ""));
        if (refusedSeek) co_return torvelina::Error{*refusedSeek};
        if (!(index && staleIndexSeeks)) event.position = position;
        if (index) event.currentIndex = *index;
        if (!index && entryEnd && position >= *entryEnd) {
            // Put at the end of its entry, libmpv opens the next one by itself.
            event.currentIndex += 1;
            event.position = Micros{0};
        }
        sendEvent(event);
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> setVolume(double) override { co_return Result<void>{}; }
    QCoro::Task<Result<void>> setSpeed(double) override { co_return Result<void>{}; }
    QCoro::Task<Result<void>> setPhaseInvert(bool left, bool right) override {
        requests.push_back(std::string("phase ") + (left ? "1" : "0") + (right ? "1" : "0"));
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> setLoopMode(torvelina::audio::LoopMode) override { co_return Result<void>{}; }
    QCoro::Task<Result<void>> setShuffleMode(torvelina::audio::ShuffleMode) override {
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> insertEntries(int index,
                                            std::vector<torvelina::audio::QueueAudioSource>) override {
        requests.push_back("insert " + std::to_string(index));
        if (refusedInsert) co_return torvelina::Error{*refusedInsert};
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> moveEntry(int from, int to) override {
        requests.push_back("move " + std::to_string(from) + " " + std::to_string(to));
        co_return Result<void>{};
    }

    // The media player moved on by itself (playing).
    void reportPosition(Micros position) {
        event.position = position;
        sendEvent(event);
    }
    void fail(const std::string& text) { sendError(torvelina::Error{text}); }
    // libmpv went past an entry it could not open.
    void skip(const std::string& address) {
        sendError(torvelina::audio::audioPlayerError(torvelina::audio::AudioPlayerErrorKind::itemSkipped, address));
    }

    std::vector<std::string> requests;
    torvelina::audio::PlaybackEvent event;
    std::optional<torvelina::audio::AudioSource> lastSource;
    bool holdLoads = false;
    // A step to another entry goes on reporting the previous entry's position for a while, as
    // libmpv does until the new file has opened.
    bool staleIndexSeeks = false;
    // Where an entry ends: a seek there moves on to the next entry, as libmpv does.
    std::optional<Micros> entryEnd;
    // A load reports the file's start until its initial seek has landed, as libmpv does.
    bool lateInitialSeeks = false;
    // The text a seek or an insertion fails with, while set.
    std::optional<std::string> refusedSeek, refusedInsert;
    std::optional<torvelina::audio::Completer<>> pendingLoad;

private:
    QString id_;
};

class FakeAudioPlatform final : public torvelina::audio::AudioPlayerPlatform {
public:
    QCoro::Task<Result<torvelina::audio::PlatformPlayer*>> createPlayer(QString id) override {
        auto player = std::make_unique<FakePlatformPlayer>(id);
        last = player.get();
        players[id] = std::move(player);
        co_return Result<torvelina::audio::PlatformPlayer*>(last);
    }
    QCoro::Task<Result<void>> disposePlayer(QString id) override {
        players.erase(id);
        co_return Result<void>{};
    }
    QCoro::Task<> disposeAllPlayers() override {
        players.clear();
        co_return;
    }

    std::map<QString, std::unique_ptr<FakePlatformPlayer>> players;
    FakePlatformPlayer* last = nullptr;
};

}  // namespace playback_test
