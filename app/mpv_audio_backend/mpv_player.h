#pragma once
// One back-end player over libmpv: turns the player requests into wrapper calls and the
// wrapper's streams into playback and data events. Positions are reported relative to a clip's
// start; seeks and initial positions are turned into absolute file times.

#include "app/audio_player/completer.h"
#include "app/audio_player/platform_player.h"
#include "app/mpv_audio_backend/mpv_client_player.h"

#include <QLoggingCategory>

#include <memory>

namespace torvelina::mpv {

Q_DECLARE_LOGGING_CATEGORY(mpvPlayerLog)

class MpvPlayer final : public audio::PlatformPlayer {
public:
    // Whether the process-wide filter chain reaches the player.
    enum class Filtering { equalizer, none };

    // Creates the wrapper player from the back-end's process-wide settings.
    static Result<std::unique_ptr<MpvPlayer>> create(QString id, Filtering filtering = Filtering::equalizer);
    ~MpvPlayer() override;

    QString id() const override { return id_; }
    QCoro::Task<> ready();

    QCoro::Task<Result<std::optional<Micros>>> load(audio::AudioSource source,
                                                    std::optional<Micros> initialPosition,
                                                    std::optional<int> initialIndex) override;
    QCoro::Task<Result<void>> play() override;
    QCoro::Task<Result<void>> pause() override;
    QCoro::Task<Result<void>> seek(Micros position, std::optional<int> index) override;
    QCoro::Task<Result<void>> setVolume(double volume) override;
    QCoro::Task<Result<void>> setSpeed(double speed) override;
    QCoro::Task<Result<void>> setPitch(double pitch) override;
    QCoro::Task<Result<void>> setPhaseInvert(bool left, bool right) override;
    QCoro::Task<Result<void>> setLoopMode(audio::LoopMode mode) override;
    QCoro::Task<Result<void>> setShuffleMode(audio::ShuffleMode mode) override;
    QCoro::Task<Result<void>> setHoldAtItemEnd(bool hold) override;
    QCoro::Task<Result<void>> insertEntries(int index,
                                            std::vector<audio::QueueAudioSource> children) override;
    QCoro::Task<Result<void>> moveEntry(int currentIndex, int newIndex) override;

    // "af" then "volume-gain" (on a libmpv without it, the gain joins the end of the chain);
    // fails once the player is released.
    QCoro::Task<Result<void>> setAudioFilter(QString filter, double gainDb);
    // "audio-device": "alsa/<device>", or "auto" for the system default; failures only logged.
    QCoro::Task<> setAudioDevice(QString deviceId);
    // The raw property write; waits for the handle; fails once the player is released (libmpv's
    // own refusal of a value is not reported).
    QCoro::Task<Result<void>> setProperty(QString name, QString value);
    void release();

    // What tests and the engine read back.
    audio::EngineTransportStage stage() const { return stage_; }
    Micros position() const { return position_; }
    MpvClientPlayer& client() { return *player_; }

private:
    MpvPlayer(QString id, Filtering filtering, std::unique_ptr<MpvClientPlayer> player);
    void subscribe();
    void setNetworkProperty(const QString& name, const QString& value);
    const MpvMediaItem* currentMedia() const;
    bool isCurrentNetworkMedia() const;
    std::optional<Micros> currentClipStart() const;
    void updateDuration(Micros duration);
    void completePendingLoad();
    void failPendingLoad(const QString& text);
    void leaveCompleted();
    void updatePlaybackEvent();
    void onBuffering(bool buffering);
    void onError(const QString& text);

    QString id_;
    Filtering filtering_;
    std::unique_ptr<MpvClientPlayer> player_;
    audio::Completer<> ready_;
    audio::EngineTransportStage stage_ = audio::EngineTransportStage::idle;
    Micros position_{0};
    Micros bufferedPosition_{0};
    std::optional<Micros> duration_;
    bool playing_ = false;
    bool loaded_ = false;
    bool hasPlayed_ = false;  // the current item reached ready since its load
    bool holdAtItemEnd_ = false;
    int currentIndex_ = 0;
    std::optional<audio::Completer<Result<std::optional<Micros>>>> loadCompleter_;
    std::optional<Micros> pendingSeek_;
};

}  // namespace torvelina::mpv
