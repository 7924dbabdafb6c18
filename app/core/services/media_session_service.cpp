/*
 * Packs playback details into maps and sends them to the host over method channels. The
 * MediaSessionService calls share one process-wide messenger, set through setMessenger, while
 * AudioEffectsService carries its own. All of them go through sendIgnoringFailures, which does
 * nothing without a messenger. updateMetadata has an extra step before sending: it lets the
 * installed resolver choose the artwork.
 */
#include "app/core/services/media_session_service.h"

#include "platform/toolkit/method_channel.h"

namespace torvelina {
namespace {

using toolkit::EncodableMap;
using toolkit::EncodableValue;

// The QPointer becomes null when the messenger is destroyed, so later calls end quietly instead of
// using a dead object.
QPointer<toolkit::BinaryMessenger>& messenger() {
    static QPointer<toolkit::BinaryMessenger> m;
    return m;
}

MediaSessionService::ArtResolver& artResolver() {
    static MediaSessionService::ArtResolver resolver;
    return resolver;
}

// Hands the given artwork straight back, so updateMetadata runs the same steps with or without an
// installed resolver.
QCoro::Task<std::optional<QString>> fallbackArt(QString, std::optional<QString> fallback) {
    co_return fallback;
}

// Sends one call and drops its outcome: the session is a courtesy, never a failure.
QCoro::Task<void> sendIgnoringFailures(QPointer<toolkit::BinaryMessenger> target, QString channelName,
                                       std::string method, EncodableValue arguments) {
    if (!target) co_return;
    // The channel lives in this coroutine's frame and so lasts until the reply has arrived.
    toolkit::MethodChannel channel(*target, channelName);
    auto send = channel.invokeMethod(std::move(method), std::move(arguments));
    co_await send;
}

// Zero stands for no usable id: "42" gives 42, while "12a", an absent id or a number beyond 64
// bits gives 0.
std::int64_t catalogIdOf(const std::optional<QString>& catalogId) {
    if (!catalogId) return 0;
    bool ok = false;
    const qlonglong id = catalogId->toLongLong(&ok, 10);
    return ok ? std::int64_t(id) : 0;
}

EncodableValue textOrNull(const std::optional<QString>& text) {
    return text ? EncodableValue(text->toStdString()) : EncodableValue();
}

}  // namespace

void DacVolume::setValue(double value) {
    // Setting the present value again emits nothing, so a listener that writes back what it
    // received does not start a loop.
    if (value == value_) return;
    value_ = value;
    emit changed(value_);
}

void MediaSessionService::setMessenger(toolkit::BinaryMessenger* target) { messenger() = target; }

// An empty resolver brings back the fallback.
void MediaSessionService::setNotificationArtResolver(ArtResolver resolver) {
    artResolver() = std::move(resolver);
}

DacVolume& MediaSessionService::dacVolume() {
    static DacVolume volume;
    return volume;
}

QCoro::Task<void> MediaSessionService::updateMetadata(QString title, QString artist, QString album,
                                                      std::chrono::milliseconds duration,
                                                      std::optional<QString> artPath, QString filePath,
                                                      std::optional<QString> catalogId) {
    // Without a file path there is nothing to resolve, and the given artwork and catalog id are
    // sent unchanged.
    if (!filePath.isEmpty()) {
        // A copy, so replacing the installed resolver during the wait does not destroy the one
        // that is running.
        ArtResolver resolve = artResolver() ? artResolver() : ArtResolver(fallbackArt);
        std::optional<QString> art = co_await resolve(filePath, artPath);
        // With no picture from the resolver, artPath and catalogId stay as given. The fallback
        // counts as a picture too: when it is returned, the catalog id is dropped and goes out as
        // 0.
        if (art) {
            artPath = art;
            catalogId.reset();  // a picture of our own replaces the catalog's
        }
    }
    EncodableMap arguments{{"title", title.toStdString()},   {"artist", artist.toStdString()},
                           {"album", album.toStdString()},   {"duration", std::int64_t(duration.count())},
                           {"artPath", textOrNull(artPath)}, {"catalogId", catalogIdOf(catalogId)}};
    // The messenger is read after the artwork wait, so one that was replaced or destroyed
    // meanwhile is not used.
    co_await sendIgnoringFailures(messenger(), QString::fromLatin1(kMediaSessionChannel), "updateMetadata",
                                  std::move(arguments));
}

QCoro::Task<void> MediaSessionService::updatePlaybackState(bool isPlaying, std::chrono::milliseconds position,
                                                           std::chrono::milliseconds duration, double speed) {
    // Times travel as whole milliseconds: a position of 1.5 seconds is sent as 1500.
    EncodableMap arguments{{"isPlaying", isPlaying},
                           {"position", std::int64_t(position.count())},
                           {"duration", std::int64_t(duration.count())},
                           {"speed", speed}};
    co_await sendIgnoringFailures(messenger(), QString::fromLatin1(kMediaSessionChannel),
                                  "updatePlaybackState", std::move(arguments));
}

QCoro::Task<void> MediaSessionService::hideNotification() {
    co_await sendIgnoringFailures(messenger(), QString::fromLatin1(kMediaSessionChannel), "hideNotification",
                                  EncodableValue());
}

QCoro::Task<void> MediaSessionService::updateVolume(double volume) {
    EncodableMap arguments;
    arguments.set("volume", volume);
    co_await sendIgnoringFailures(messenger(), QString::fromLatin1(kMediaSessionChannel), "updateVolume",
                                  std::move(arguments));
}

// Uses the messenger given at construction and the effects channel, independent of
// MediaSessionService::setMessenger.
QCoro::Task<void> AudioEffectsService::dispose() {
    co_await sendIgnoringFailures(messenger_, QString::fromLatin1(kChannel), "dispose", EncodableValue());
}

}  // namespace torvelina
