#pragma once
// The alarm's player over the media-player back-end: a player of its own ("alarm"), marked to
// stay out of the equalizer's filter chain. The built-in signal is a resource of the program;
// libmpv reads files, so it is copied into the cache folder before it is opened.

#include "app/audio_player/audio_player.h"
#include "app/features/alarm/data/alarm_player.h"

#include <QString>

namespace torvelina::alarm {

class MpvAlarmPlayer final : public AlarmPlayer {
public:
    static constexpr const char* kPlayerId = "alarm";

    // `cacheFolder`: where the built-in signal is copied to be opened.
    explicit MpvAlarmPlayer(QString cacheFolder);
    ~MpvAlarmPlayer() override;

    QCoro::Task<Result<void>> openFile(QString path) override;
    QCoro::Task<Result<void>> loadAsset(QString key) override;
    QCoro::Task<Result<void>> loopOneItem() override;
    QCoro::Task<Result<void>> setVolume(double volume) override;
    QCoro::Task<Result<void>> play() override;
    QCoro::Task<Result<void>> stop() override;
    Stream<bool> playing() const override;
    Stream<Error> failures() const override;

    // The resource that holds an asset key's file.
    static QString resourcePathOf(const QString& key);
    // The asset as a file in `cacheFolder`, written when missing or different.
    static Result<QString> assetFile(const QString& key, const QString& cacheFolder);

private:
    QString cacheFolder_;
    audio::AudioPlayer player_;
};

}  // namespace torvelina::alarm
