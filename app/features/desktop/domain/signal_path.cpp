#include "app/features/desktop/domain/signal_path.h"

namespace torvelina {

SignalPath SignalPath::preview(const std::optional<playback::Track>& track, bool loaded,
                               const std::optional<QString>& defaultDevice) {
    SignalPath path;
    path.sourceLabel = sourceLabelOf(track);
    path.engineLabel = !track   ? QStringLiteral("IDLE")
                       : loaded ? QStringLiteral("TORVELINA")
                                : QStringLiteral("MPV");
    path.processingLabel = QStringLiteral("DIRECT / BYPASS");
    path.deviceLabel = defaultDevice;
    return path;
}

QString SignalPath::sourceLabelOf(const std::optional<playback::Track>& track) {
    if (!track) return QStringLiteral("NO SOURCE");
    if (track->id.startsWith(QLatin1String("radio_"))) return QStringLiteral("LIVE STREAM");
    // A stream URL's query may hold dots of its own: only the part before it names the file.
    const qsizetype query = track->filePath.indexOf(QLatin1Char('?'));
    const QString path = query < 0 ? track->filePath : track->filePath.left(query);
    // Only the file's own name can carry an extension, not a dotted folder above it.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == path.size() - 1 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QStringLiteral("LOCAL FILE");
    return path.mid(dot + 1).toUpper();
}

QString SignalPath::outputLabel() const {
    const QString device = deviceLabel.value_or(QString()).trimmed();
    if (device.isEmpty()) return QStringLiteral("SYSTEM SHARED");
    return QStringLiteral("SYSTEM SHARED | ") + device;
}

}  // namespace torvelina
