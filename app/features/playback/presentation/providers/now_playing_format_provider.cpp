#include "app/features/playback/presentation/providers/now_playing_format_provider.h"

#include "app/core/localization/formatters.h"
#include "app/features/playback/data/datasources/track_format_probe.h"

#include <QFutureWatcher>
#include <QHash>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace torvelina::playback {

namespace {

// A path the probe may open: a local file, not a URL of some other scheme.
bool isLocalFilePath(const QString& path) {
    if (path.isEmpty()) return false;
    const QUrl url(path);
    return url.scheme().isEmpty() || url.scheme().size() == 1 || url.isLocalFile();
}

QString localPathOf(const QString& path) {
    const QUrl url(path);
    return url.isLocalFile() ? url.toLocalFile() : path;
}

}  // namespace

QString humaneCodecName(const QString& decoderName) {
    const QString name = decoderName.trimmed().toLower();
    if (name.isEmpty()) return decoderName.toUpper();
    static const std::pair<const char*, const char*> prefixes[] = {
        {"mp3", "MP3"},        {"pcm", "WAV"}, {"aac", "AAC"}, {"wmalossless", "WMA Lossless"},
        {"wmapro", "WMA Pro"}, {"wma", "WMA"}, {"dsd", "DSD"}};
    for (const auto& [prefix, label] : prefixes) {
        if (name.startsWith(QLatin1String(prefix))) return QString::fromLatin1(label);
    }
    static const QHash<QString, QString> decoders{
        {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("vorbis"), QStringLiteral("OGG")},
        {QStringLiteral("opus"), QStringLiteral("Opus")},
        {QStringLiteral("alac"), QStringLiteral("ALAC")},
        {QStringLiteral("ape"), QStringLiteral("APE")},
        {QStringLiteral("wavpack"), QStringLiteral("WavPack")},
        {QStringLiteral("tta"), QStringLiteral("TTA")},
        {QStringLiteral("mpc"), QStringLiteral("Musepack")},
        {QStringLiteral("musepack8"), QStringLiteral("Musepack")},
        {QStringLiteral("musepack7"), QStringLiteral("Musepack")},
        {QStringLiteral("tak"), QStringLiteral("TAK")},
        {QStringLiteral("ac3"), QStringLiteral("AC3")},
        {QStringLiteral("eac3"), QStringLiteral("E-AC3")},
        {QStringLiteral("aiff"), QStringLiteral("AIFF")},
    };
    if (const auto hit = decoders.constFind(name); hit != decoders.constEnd()) return *hit;
    return decoderName.toUpper();
}

QString formatOstirRate(std::int64_t rateHz) { return fmtKhz(double(rateHz) / 1000.0); }

NowPlayingFormatNotifier::NowPlayingFormatNotifier(Probe probe)
    : Notifier(AsyncValue<NowPlayingFormat>::loading()), probe_(std::move(probe)) {
    if (!probe_) probe_ = [](const QString& path) { return probeTrackFormat(path); };
}

void NowPlayingFormatNotifier::follow(ProviderContainer& container) {
    currentTrack_ =
        container.watch(select(playerProvider, [](const PlayerState& state) { return state.currentTrack(); }),
                        [this](const std::optional<Track>& track) { show(track); });
}

void NowPlayingFormatNotifier::show(const std::optional<Track>& track) {
    const auto generation = generation_.invalidate();
    const bool isRadio = track && track->id.startsWith(QLatin1String("radio_"));
    if (!track || isRadio || !isLocalFilePath(track->filePath)) {
        setState(AsyncValue<NowPlayingFormat>::data({std::nullopt, isRadio}));
        return;
    }
    probeFile(generation, localPathOf(track->filePath), isRadio);
}

void NowPlayingFormatNotifier::onDispose() {
    currentTrack_.cancel();
    answers_.reset();
}

void NowPlayingFormatNotifier::probeFile(std::int64_t generation, const QString& path, bool isRadio) {
    // The worker gets a text of its own, sharing nothing with the player's records.
    const QString own(path.constData(), path.size());
    QFuture<std::optional<TrackFormatInfo>> probing =
        QtConcurrent::run([probe = probe_, own] { return probe(own); });
    auto* watcher = new QFutureWatcher<std::optional<TrackFormatInfo>>(answers_.get());
    QObject::connect(watcher, &QFutureWatcherBase::finished, answers_.get(),
                     [this, watcher, generation, isRadio] {
                         watcher->deleteLater();
                         if (disposed() || !generation_.isCurrent(generation)) return;
                         setState(AsyncValue<NowPlayingFormat>::data({watcher->result(), isRadio}));
                     });
    watcher->setFuture(probing);
}

}  // namespace torvelina::playback
