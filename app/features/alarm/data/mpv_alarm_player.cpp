/*
 * Plays alarm sounds through an audio player created with the object. Both ways of loading end in
 * openFile(): loadAsset() first has assetFile() copy the resource to disk, then opens that copy
 * like a user's own file. The back-end's state and error streams are narrowed to the two signals
 * that AlarmPlayer offers.
 */
#include "app/features/alarm/data/mpv_alarm_player.h"

#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace torvelina::alarm {

namespace {

// One player id per alarm player (a process normally makes one), marked to stay unfiltered.
QString markedUnfiltered() {
    static int made = 0;
    QString id = QString::fromLatin1(MpvAlarmPlayer::kPlayerId);
    // The first player keeps the plain id; for the second, `made` is 1 at the test and 2 after it,
    // giving "alarm-2".
    if (made++ > 0) id += QLatin1Char('-') + QString::number(made);
    // Runs while the constructor's initializer list is evaluated, so the id is marked before the
    // audio player that uses it exists.
    mpv::MpvAudioBackend::unfilteredPlayerIdsAlways.insert(id);
    return id;
}

}  // namespace

MpvAlarmPlayer::MpvAlarmPlayer(QString cacheFolder)
    : cacheFolder_(std::move(cacheFolder)), player_(markedUnfiltered()) {}

MpvAlarmPlayer::~MpvAlarmPlayer() = default;

QString MpvAlarmPlayer::resourcePathOf(const QString& key) { return QStringLiteral(":/") + key; }

Result<QString> MpvAlarmPlayer::assetFile(const QString& key, const QString& cacheFolder) {
    QFile resource(resourcePathOf(key));
    if (!resource.open(QIODevice::ReadOnly))
        return Error("Alarm asset is missing from the program: " + key.toStdString());
    const QByteArray bytes = resource.readAll();
    if (!QDir().mkpath(cacheFolder)) return Error("Cannot create the cache folder " + cacheFolder.toStdString());
    // Only the file name is kept: "assets/animations/default_alarm.wav" becomes
    // "default_alarm.wav" in the cache folder.
    const QString target = cacheFolder + QLatin1Char('/') + QFileInfo(key).fileName();
    QFile existing(target);
    // The size is compared first, so the old copy is read in full only when it may match; an equal
    // one is left unwritten.
    if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size() && existing.readAll() == bytes)
        return target;
    // QSaveFile puts the data in place only at commit(), so a failed write does not leave a
    // cut-off signal under the target name.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Error("Cannot write " + target.toStdString() + ": " + out.errorString().toStdString());
    return target;
}

QCoro::Task<Result<void>> MpvAlarmPlayer::openFile(QString path) {
    audio::UriAudioSource source{QUrl::fromLocalFile(path).toString(), {}, audio::UriSourceKind::progressive, {}};
    auto loading = player_.setAudioSource(std::move(source));
    const Result<std::optional<audio::Micros>> loaded = co_await loading;
    if (!loaded.ok()) co_return loaded.error();
    co_return Result<void>{};
}

QCoro::Task<Result<void>> MpvAlarmPlayer::loadAsset(QString key) {
    const Result<QString> file = assetFile(key, cacheFolder_);
    if (!file.ok()) co_return file.error();
    co_return co_await openFile(file.value());
}

QCoro::Task<Result<void>> MpvAlarmPlayer::loopOneItem() { return player_.setLoopMode(audio::LoopMode::one); }

QCoro::Task<Result<void>> MpvAlarmPlayer::setVolume(double volume) { return player_.setVolume(volume); }

QCoro::Task<Result<void>> MpvAlarmPlayer::play() { return player_.play(); }

QCoro::Task<Result<void>> MpvAlarmPlayer::stop() { return player_.stop(); }

Stream<bool> MpvAlarmPlayer::playing() const {
    return player_.playerStateStream()
        .map([](const audio::EngineTransportState& state) {
            // `playing` alone is not enough: the stage must be ready too, or a sound still loading
            // would count as started. distinct() drops repeats of the same answer.
            return state.playing && state.stage == audio::EngineTransportStage::ready;
        })
        .distinct();
}

Stream<Error> MpvAlarmPlayer::failures() const { return player_.errorStream(); }

}  // namespace torvelina::alarm
