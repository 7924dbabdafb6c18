/*
 * Answers questions about a track's file from its codec label, its byte count or its path. The
 * label checks and the size text are plain functions. The size on disk comes through a provider
 * family that runs readTrackFileFormat for a path, which first sorts out keys that name no local
 * file and then asks the file system in the background.
 */
#include "app/features/playback/presentation/providers/track_format_provider.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/core/utils/background_task.h"

#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace torvelina::playback {

namespace {

// The local file a key names; none for keys that are no local file at all.
std::optional<QString> localFileOf(const QString& key) {
    // "http" covers https too. The prefixes are matched case-sensitively.
    if (key.isEmpty() || key.startsWith(QLatin1String("http")) || key.startsWith(QLatin1String("content://")) ||
        key.startsWith(QLatin1String("radio_")))
        return std::nullopt;
    // A key without the file scheme is taken as a path as it stands.
    if (!key.startsWith(QLatin1String("file://"))) return key;
    const QUrl url(key);
    const QString local = url.isValid() ? url.toLocalFile() : QString();
    return local.isEmpty() ? key : local;
}

}  // namespace

// Compares the whole label, so "wma lossless" matches but plain "WMA" does not.
bool isLosslessCodec(const QString& label) {
    static const QStringList lossless{
        QStringLiteral("FLAC"), QStringLiteral("WAV"), QStringLiteral("ALAC"),
        QStringLiteral("AIFF"), QStringLiteral("APE"), QStringLiteral("WAVPACK"),
        QStringLiteral("TTA"),  QStringLiteral("TAK"), QStringLiteral("WMA LOSSLESS")};
    return lossless.contains(label.toUpper());
}

bool isDsdCodec(const QString& label) {
    const QString upper = label.toUpper();
    return upper == QLatin1String("DSF") || upper == QLatin1String("DFF");
}

QString formatFileSize(std::int64_t sizeBytes) {
    constexpr std::int64_t kMebibyte = 1048576;
    const AppLocalizations& texts = L10n::current();
    // 524288 bytes give 512. Rounding can reach 1024 just below the limit: 1048575 bytes show as
    // 1024 in the smaller unit.
    if (sizeBytes < kMebibyte)
        return QString::number(qRound64(double(sizeBytes) / 1024.0)) + QLatin1Char(' ') + texts.unitKb();
    return fmtNum(double(sizeBytes) / double(kMebibyte), 2) + QLatin1Char(' ') + texts.unitMb();
}

QCoro::Task<TrackFileFormat> readTrackFileFormat(QString path) {
    const std::optional<QString> local = localFileOf(path);
    if (!local) co_return TrackFileFormat{};
    // A named job: GCC destroys a lambda temporary of a co_await expression twice.
    auto job = [file = QString(local->constData(), local->size())] {
        // Runs off the calling thread on its own deep copy of the path, so no string buffer is
        // shared with the coroutine.
        const QFileInfo info(file);
        // A folder or missing file gives no size, while an empty file gives 0; callers can tell
        // the two apart.
        return info.isFile() ? TrackFileFormat{info.size()} : TrackFileFormat{};
    };
    const TrackFileFormat format = co_await runInBackground(std::move(job));
    co_return format;
}

const ProviderFamily<FutureProvider<TrackFileFormat>, QString> trackFileFormatProvider{
    "trackFileFormat", [](Ref&, const QString& path) { return readTrackFileFormat(path); }};

}  // namespace torvelina::playback
