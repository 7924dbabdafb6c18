#pragma once
// Client of the media-session channel: the host shows what it hears in the desktop's media
// controls. A call nobody answers (no host, no session bus) is swallowed; callers never see an error.

#include "platform/toolkit/binary_messenger.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace torvelina {

inline constexpr const char* kMediaSessionChannel = "com.torvelina.audio/media_session";

// The DAC volume the player screens show and change; 0.68 at start.
class DacVolume : public QObject {
    Q_OBJECT
public:
    double value() const { return value_; }
    void setValue(double value);

signals:
    void changed(double value);

private:
    double value_ = 0.68;
};

class MediaSessionService {
public:
    // The artwork to announce for a file: the notification artwork, else the fallback.
    using ArtResolver =
        std::function<QCoro::Task<std::optional<QString>>(QString filePath, std::optional<QString> fallback)>;

    static void setMessenger(toolkit::BinaryMessenger* messenger);
    // Until the library's notification artwork is plugged in, the fallback is announced.
    static void setNotificationArtResolver(ArtResolver resolver);
    static DacVolume& dacVolume();

    static QCoro::Task<void> updateMetadata(QString title, QString artist, QString album,
                                            std::chrono::milliseconds duration,
                                            std::optional<QString> artPath, QString filePath,
                                            std::optional<QString> catalogId = std::nullopt);
    static QCoro::Task<void> updatePlaybackState(bool isPlaying, std::chrono::milliseconds position,
                                                 std::chrono::milliseconds duration, double speed = 1.0);
    static QCoro::Task<void> hideNotification();
    // The player's volume, 0..1, for the desktop's media controls.
    static QCoro::Task<void> updateVolume(double volume);

    // The desktop has no DAC volume control.
    static QCoro::Task<std::optional<double>> getDacVolumeLevel() { co_return std::nullopt; }
    static QCoro::Task<bool> setDacVolumeLevel(double) { co_return false; }
};

// Client of the audio-effects channel: only "dispose" is ever sent, and its failure ignored.
class AudioEffectsService {
public:
    static constexpr const char* kChannel = "com.torvelina.audio/effects";

    explicit AudioEffectsService(toolkit::BinaryMessenger* messenger) : messenger_(messenger) {}
    QCoro::Task<void> dispose();

private:
    QPointer<toolkit::BinaryMessenger> messenger_;
};

}  // namespace torvelina
