#pragma once
// The program's place among the desktop's media players: an MPRIS service on the session bus.
// It shows what the application last reported (MediaSessionState) and turns the desktop's
// commands into actions for the application ({"action": "playPause" | "play" | "pause" | "next"
// | "previous" | "seek" with "position" in ms | "setVolume" with "volume"}). Where no session bus
// answers, it logs one line and does nothing else.

#include "host/media_session_state.h"
#include "platform/toolkit/encodable_value.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

class QDBusConnection;

namespace host {

inline constexpr const char* kMprisServiceName = "org.mpris.MediaPlayer2.torvelina_audio";
inline constexpr const char* kMprisObjectPath = "/org/mpris/MediaPlayer2";

class MprisPlayerAdaptor;

class MprisService : public QObject {
    Q_OBJECT
public:
    using ActionSink = std::function<void(toolkit::EncodableMap action)>;

    // `busAddress`: the bus to offer the service on; empty means the user's session bus.
    MprisService(ActionSink actions, std::function<void()> raise, const QString& busAddress = {});
    ~MprisService() override;

    // The bus name taken, empty when the service could not be offered.
    const QString& serviceName() const { return serviceName_; }
    const MediaSessionState& state() const { return state_; }
    std::int64_t positionUs() const { return state_.positionUs(MediaSessionState::Clock::now()); }

    // What the application reports; each announces the properties that changed.
    void applyMetadata(const toolkit::EncodableMap& arguments);
    void applyPlaybackState(const toolkit::EncodableMap& arguments);
    void applyVolume(double volume);
    void clear();

    // What the desktop asks for.
    void request(const char* action);
    void requestVolume(double volume);
    void seekBy(std::int64_t offsetUs);
    void seekTo(const QString& trackId, std::int64_t positionUs);
    void raise();

    static QString statusText(MediaSessionState::Status status);

private:
    QVariantMap playerProperties() const;
    void announceChanges();
    void sendSeek(std::int64_t positionUs);

    ActionSink actions_;
    std::function<void()> raise_;
    std::unique_ptr<QDBusConnection> bus_;
    QString serviceName_;
    MediaSessionState state_;
    QVariantMap announced_;
    QString trackAtLastState_;
    MprisPlayerAdaptor* player_ = nullptr;
};

}  // namespace host
