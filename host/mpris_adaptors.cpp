/*
 * Answers D-Bus property reads from the service's state and passes method calls on as requests. No
 * playback state is stored here. Simple commands become action names, while seeks and volume go
 * through service methods that check or clamp them first.
 */
#include "host/mpris_adaptors.h"

#include "host/mpris_service.h"

namespace host {

MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisService& service)
    : QDBusAbstractAdaptor(object), service_(service) {}

QString MprisRootAdaptor::identity() const { return QStringLiteral("Torvelina Audio"); }
// The base name of the desktop entry, without the .desktop suffix, by which a desktop can find the
// player's icon.
QString MprisRootAdaptor::desktopEntry() const { return QStringLiteral("torvelina-audio"); }
void MprisRootAdaptor::Raise() { service_.raise(); }

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisService& service)
    : QDBusAbstractAdaptor(object), service_(service) {}

QString MprisPlayerAdaptor::playbackStatus() const { return MprisService::statusText(service_.state().status()); }
// Backs Rate, MinimumRate and MaximumRate alike, so the offered range is the single value 1.0.
double MprisPlayerAdaptor::rate() const { return 1.0; }
QVariantMap MprisPlayerAdaptor::metadata() const { return service_.state().metadata(); }
double MprisPlayerAdaptor::volume() const { return service_.state().volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { service_.requestVolume(volume); }
qlonglong MprisPlayerAdaptor::position() const { return service_.positionUs(); }
bool MprisPlayerAdaptor::hasTrack() const { return service_.state().hasTrack(); }

void MprisPlayerAdaptor::Next() { service_.request("next"); }
void MprisPlayerAdaptor::Previous() { service_.request("previous"); }
void MprisPlayerAdaptor::Pause() { service_.request("pause"); }
void MprisPlayerAdaptor::PlayPause() { service_.request("playPause"); }
// The player has no stopped state of its own: stopping pauses where it is.
void MprisPlayerAdaptor::Stop() { service_.request("pause"); }
void MprisPlayerAdaptor::Play() { service_.request("play"); }
// The offset is in microseconds, counts from the running position and may be negative.
void MprisPlayerAdaptor::Seek(qlonglong offset) { service_.seekBy(offset); }
void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    service_.seekTo(trackId.path(), position);
}

}  // namespace host
