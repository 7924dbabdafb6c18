#include "bench/library/generated_library.h"

#include "tests/library/support/tag_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace torvelina::bench {
namespace {

using testing::TagSpec;

QString baseFile(const QString& folder, const QString& extension) {
    const QString path = folder + QStringLiteral("/base") + extension;
    if (QFile::exists(path)) return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                  "-ac", "1", path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    return path;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

// Reading every file once puts the library in the page cache, as the goals assume.
void warmPageCache(const QStringList& files) {
    QByteArray buffer(1 << 20, '\0');
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (f.read(buffer.data(), buffer.size()) > 0) {
        }
    }
}

}  // namespace

QString benchDataFolder() {
    const QString configured = qEnvironmentVariable("TORVELINA_BENCH_DATA");
    const QString folder =
        configured.isEmpty() ? QDir::tempPath() + QStringLiteral("/torvelina-bench-library") : configured;
    QDir().mkpath(folder);
    return folder;
}

QStringList taggedLibrary5000() {
    const QString root = benchDataFolder() + QStringLiteral("/tagged5000");
    const QString music = root + QStringLiteral("/music");
    const QString stamp = root + QStringLiteral("/complete");
    if (!QFile::exists(stamp)) {
        std::printf("Generating the 5,000-file library in %s ...\n", qPrintable(root));
        std::fflush(stdout);
        QDir(root).removeRecursively();
        QDir().mkpath(music);
        const QString bases[] = {baseFile(root, ".wav"), baseFile(root, ".flac"), baseFile(root, ".mp3")};
        const char* extensions[] = {".wav", ".flac", ".mp3"};
        if (bases[0].isEmpty() || bases[1].isEmpty() || bases[2].isEmpty()) return {};
        for (int album = 0; album < 500; ++album) {
            const QString folder = music + QStringLiteral("/Artist %1/Album %2").arg(album % 60).arg(album);
            QDir().mkpath(folder);
            QByteArray picture;
            if (album % 100 == 7) {
                picture = testing::noiseImage(1300, 1200, "jpg", 100, album);  // over 4 MiB
            } else if (album % 10 == 3) {
                picture = testing::noiseImage(420, 400, "jpg", 95, album);  // about 500 KB
            }
            for (int track = 0; track < 10; ++track) {
                const int kind = (album * 10 + track) % 3;
                const QString path = folder + QStringLiteral("/%1 Song %2%3")
                                                  .arg(track + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(album * 10 + track)
                                                  .arg(QLatin1String(extensions[kind]));
                QFile::copy(bases[kind], path);
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                TagSpec tags{QStringLiteral("Song %1").arg(album * 10 + track),
                             QStringLiteral("Artist %1").arg(album % 60),
                             QStringLiteral("Album %1").arg(album), QString::number(1970 + album % 50),
                             QStringLiteral("Genre %1").arg(album % 12)};
                tags.picture = picture;
                if (!testing::writeTags(path, tags)) return {};
            }
        }
        testing::writeBytes(stamp, "ok");
    }
    const QStringList files = filesUnder(music);
    warmPageCache(files);
    return files;
}

}  // namespace torvelina::bench
