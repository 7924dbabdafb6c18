#pragma once
// The media-player back-end over libmpv: one MpvPlayer per player id, plus what the application
// needs on top: one process-wide audio filter chain with its gain, one output device, network
// cache settings and a count of players kept out of live filter updates.

#include "app/audio_player/platform_player.h"
#include "app/mpv_audio_backend/mpv_player.h"
#include "platform/base/result.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

namespace torvelina::mpv {

Q_DECLARE_LOGGING_CATEGORY(mpvAudioBackendLog)

class MpvAudioBackend final : public audio::AudioPlayerPlatform {
public:
    // Process-wide settings, read when a player is created and when a source is loaded.
    static inline QString playerTitle;
    static inline qint64 bufferSize = 32 * 1024 * 1024;
    static inline QString mpvLogLevel = QStringLiteral("error");
    static inline QStringList protocolWhitelist = {
        QStringLiteral("udp"),  QStringLiteral("rtp"),   QStringLiteral("tcp"),
        QStringLiteral("tls"),  QStringLiteral("data"),  QStringLiteral("file"),
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("crypto")};
    static inline bool networkCacheEnabled = false;
    static inline int networkCacheSeconds = 20;
    static inline int cachePauseWaitSeconds = 2;
    static inline int cachePauseWaitLoadedSeconds = 7;
    static inline QString audioFilter;
    static inline double audioFilterGainDb = 0.0;
    static inline QString audioDevice;
    static inline int unfilteredPlayerSlots = 0;
    // Players that never take the filter chain, whichever player the back-end sets up first (the
    // alarm's sound is not the music's to equalize).
    static inline QSet<QString> unfilteredPlayerIdsAlways;
    // libmpv's audio output driver for new players; empty leaves libmpv's choice. Tests set "null".
    static inline QString audioOutputDriver;

    // Creates the back-end, registers it and loads libmpv; fails with the loader's text when
    // libmpv cannot be loaded (the back-end stays registered, its players cannot start).
    static Result<MpvAudioBackend*> ensureInitialized();
    // The back-end registered as the players' platform without loading libmpv yet: the library,
    // and the hundred-odd libraries it brings, load when the first player is made.
    static MpvAudioBackend* ensureRegistered();
    static MpvAudioBackend* instance();

    // Gain must be finite and within [-150, 0] dB (std::invalid_argument naming gainDb otherwise).
    // Every filtered player is updated; the first player's failure is reported.
    static QCoro::Task<Result<void>> setAudioFilter(QString filter, double gainDb);
    // Whether setAudioFilter takes this gain (finite, -150..0 dB); it throws the same text for one
    // it does not, so callers with a computed gain check first.
    static Result<void> checkAudioFilterGain(double gainDb);
    // A device a player refuses is only logged.
    static QCoro::Task<> setAudioDevice(QString deviceId);

    // Refusals (a duplicate or unknown id, a player libmpv cannot create) fail as
    // AudioPlayerErrorKind::platform with the channel's error text.
    QCoro::Task<Result<audio::PlatformPlayer*>> createPlayer(QString id) override;
    QCoro::Task<Result<void>> disposePlayer(QString id) override;
    QCoro::Task<> disposeAllPlayers() override;

    MpvPlayer* player(const QString& id) const;
    bool isUnfiltered(const QString& id) const { return unfilteredPlayerIds_.contains(id); }

private:
    MpvAudioBackend() = default;

    std::map<QString, std::unique_ptr<MpvPlayer>> players_;
    QSet<QString> unfilteredPlayerIds_;
    QHash<QString, audio::Completer<>> disposals_;
};

}  // namespace torvelina::mpv
