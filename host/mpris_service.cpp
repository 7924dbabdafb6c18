/*
 * Publishes the player on D-Bus and keeps what clients see in step with the application's reports.
 * A report changes state_, then announceChanges sends the properties that differ from announced_.
 * Client commands arrive through the adaptors and leave as action maps through actions_; the state
 * waits for the application's next report, except for volume, which changes at once. A filled
 * serviceName_ marks the service as offered, and both announcing and clean-up depend on it.
 */
#include "host/mpris_service.h"

#include "host/mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

// A jump of more than this between the reported and the running position is a seek.
constexpr std::int64_t kSeekJumpUs = 1'000'000;

}  // namespace

MprisService::MprisService(ActionSink actions, std::function<void()> raise, const QString& busAddress)
    : actions_(std::move(actions)),
      raise_(std::move(raise)),
      bus_(std::make_unique<QDBusConnection>(
          busAddress.isEmpty() ? QDBusConnection::sessionBus()
                               : QDBusConnection::connectToBus(busAddress, QStringLiteral("torvelina-media-controls")))) {
    if (!bus_->isConnected()) {
        std::fprintf(stderr, "torvelina_audio: no session bus, the desktop's media controls are off (%s)\n",
                     qPrintable(bus_->lastError().message()));
        return;
    }
    // The adaptors are children of this object and are deleted with it. They must exist before
    // registerObject, which exports them; the object in turn comes before the name, so a client
    // that sees the name finds the interfaces ready.
    new MprisRootAdaptor(this, *this);
    player_ = new MprisPlayerAdaptor(this, *this);
    if (!bus_->registerObject(QString::fromLatin1(kMprisObjectPath), this)) {
        std::fprintf(stderr, "torvelina_audio: the media controls' object was refused on the session bus\n");
        return;
    }
    // Another instance's name (a second program under another user's session, a test) is left
    // alone: MPRIS lets a player add its own instance suffix.
    QString name = QString::fromLatin1(kMprisServiceName);
    if (!bus_->registerService(name)) {
        name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus_->registerService(name)) {
            std::fprintf(stderr, "torvelina_audio: the media controls' name was refused on the session bus\n");
            // The destructor skips its clean-up when serviceName_ is empty, so the object is
            // withdrawn here.
            bus_->unregisterObject(QString::fromLatin1(kMprisObjectPath));
            return;
        }
    }
    serviceName_ = name;
    // The baseline for announceChanges: without it the first signal would carry every property
    // instead of the changed ones.
    announced_ = playerProperties();
}

MprisService::~MprisService() {
    if (serviceName_.isEmpty()) return;
    bus_->unregisterObject(QString::fromLatin1(kMprisObjectPath));
    bus_->unregisterService(serviceName_);
}

QString MprisService::statusText(MediaSessionState::Status status) {
    switch (status) {
        case MediaSessionState::Status::playing: return QStringLiteral("Playing");
        case MediaSessionState::Status::paused: return QStringLiteral("Paused");
        case MediaSessionState::Status::stopped: break;
    }
    return QStringLiteral("Stopped");
}

void MprisService::applyMetadata(const toolkit::EncodableMap& arguments) {
    state_.applyMetadata(arguments);
    announceChanges();
}

void MprisService::applyPlaybackState(const toolkit::EncodableMap& arguments) {
    const auto now = MediaSessionState::Clock::now();
    // Read before the new report overwrites the anchor, and with the same clock value as the later
    // reading. If 10 s was reported at speed 1, expected is 15 s five seconds later: a report of
    // 15.4 s is ordinary drift, one of 40 s emits Seeked with 40,000,000.
    const std::int64_t expected = state_.positionUs(now);
    // The first state after a new track starts it; only a jump within one track is a seek.
    const bool sameTrack = state_.hasTrack() && state_.trackId() == trackAtLastState_;
    state_.applyPlaybackState(arguments, now);
    trackAtLastState_ = state_.trackId();
    announceChanges();
    const std::int64_t reported = state_.positionUs(now);
    if (player_ && sameTrack && std::llabs(reported - expected) > kSeekJumpUs) emit player_->Seeked(reported);
}

void MprisService::applyVolume(double volume) {
    state_.setVolume(volume);
    announceChanges();
}

void MprisService::clear() {
    state_.clear();
    announceChanges();
}

void MprisService::request(const char* action) {
    if (actions_) actions_(toolkit::EncodableMap{{"action", action}});
}

void MprisService::requestVolume(double volume) {
    // A request of 1.7 is stored and sent as 1.0, and NaN resends the current volume. Because the
    // new value is announced at once, the same volume reported back by the application causes no
    // second signal.
    state_.setVolume(volume);
    if (actions_) actions_(toolkit::EncodableMap{{"action", "setVolume"}, {"volume", state_.volume()}});
    announceChanges();
}

void MprisService::seekBy(std::int64_t offsetUs) {
    if (!state_.hasTrack()) return;
    // At 170 s of a 180 s track, +15 s gives 185 s and becomes next, while +10 s lands on the end
    // and is still a seek. A step back beyond the start goes to 0.
    const std::int64_t target = std::max<std::int64_t>(positionUs() + offsetUs, 0);
    // Past the end is the next track, as the desktop's controls expect.
    if (state_.lengthUs() > 0 && target > state_.lengthUs()) return request("next");
    sendSeek(target);
}

void MprisService::seekTo(const QString& trackId, std::int64_t positionUs) {
    // A position for a track that is no longer current, or outside the track, is ignored.
    if (!state_.hasTrack() || trackId != state_.trackId() || positionUs < 0) return;
    // A length of 0 means unknown, and then no upper bound applies.
    if (state_.lengthUs() > 0 && positionUs > state_.lengthUs()) return;
    sendSeek(positionUs);
}

void MprisService::sendSeek(std::int64_t positionUs) {
    // MPRIS counts in microseconds, the application in milliseconds; the division drops the
    // remainder, so 1,234,567 becomes 1234.
    if (actions_) actions_(toolkit::EncodableMap{{"action", "seek"}, {"position", std::int64_t(positionUs / 1000)}});
}

void MprisService::raise() {
    if (raise_) raise_();
}

// Position is left out because it moves continuously: clients read it when they need it, and
// Seeked reports the jumps.
QVariantMap MprisService::playerProperties() const {
    const bool track = state_.hasTrack();
    return {{QStringLiteral("PlaybackStatus"), statusText(state_.status())},
            {QStringLiteral("Metadata"), state_.metadata()},
            {QStringLiteral("Volume"), state_.volume()},
            {QStringLiteral("CanGoNext"), track},
            {QStringLiteral("CanGoPrevious"), track},
            {QStringLiteral("CanPlay"), track},
            {QStringLiteral("CanPause"), track},
            {QStringLiteral("CanSeek"), track}};
}

void MprisService::announceChanges() {
    if (serviceName_.isEmpty()) return;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (announced_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    announced_ = now;
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kMprisObjectPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument names properties that changed without their value being sent; it is empty
    // because the values are in the map.
    signal << QStringLiteral("org.mpris.MediaPlayer2.Player") << changed << QStringList();
    bus_->send(signal);
}

}  // namespace host
