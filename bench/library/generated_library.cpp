/*
 * Builds three large file trees on disk for the library benchmarks and reuses them from one run to
 * the next. Each builder looks for a stamp file; if it is missing, the tree is wiped, generated
 * again and stamped as the last step, so an interrupted build is never taken for a finished one.
 * The two music trees are copies of short tones made by ffmpeg, each copy with its own tags, and
 * are read through once on every call to warm the page cache. The third holds empty files. A
 * failed build returns an empty result.
 */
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

// Makes a one-second mono tone with ffmpeg, which picks the format from the extension. An existing
// file is returned whatever its sample rate, so a folder must stay with one rate. The result is
// empty when ffmpeg can't start, fails or takes over 60 seconds.
QString baseFile(const QString& folder, const QString& extension, int sampleRate = 44100) {
    const QString path = folder + QStringLiteral("/base") + extension;
    if (QFile::exists(path)) return path;
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {"-v", "error", "-y", "-f", "lavfi", "-i",
         QStringLiteral("sine=frequency=440:sample_rate=%1:duration=1").arg(sampleRate), "-ac", "1", path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    return path;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    // The directory iterator promises no order; sorting gives the same list on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// Reading every file once puts the library in the page cache, as the goals assume.
void warmPageCache(const QStringList& files) {
    // One 1 MiB buffer is reused for all files and its contents are ignored, since only the
    // reading matters.
    QByteArray buffer(1 << 20, '\0');
    for (const QString& path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        while (f.read(buffer.data(), buffer.size()) > 0) {
        }
    }
}

}  // namespace

// The environment variable can move the data to another disk; otherwise it goes under the system's
// temporary folder. The folder is created if needed.
QString benchDataFolder() {
    const QString configured = qEnvironmentVariable("TORVELINA_BENCH_DATA");
    const QString folder =
        configured.isEmpty() ? QDir::tempPath() + QStringLiteral("/torvelina-bench-library") : configured;
    QDir().mkpath(folder);
    return folder;
}

// Holds 500 albums of 10 tracks and returns the sorted paths of the files. It needs ffmpeg only
// when the tree has to be built.
QStringList taggedLibrary5000() {
    const QString root = benchDataFolder() + QStringLiteral("/tagged5000");
    const QString music = root + QStringLiteral("/music");
    // The stamp and the base files lie beside the music folder, not in it, so they never show up
    // in the returned list.
    const QString stamp = root + QStringLiteral("/complete");
    if (!QFile::exists(stamp)) {
        std::printf("Generating the 5,000-file library in %s ...\n", qPrintable(root));
        std::fflush(stdout);
        // Clears what an unfinished build left, base files included. Creating the music folder
        // next also brings back root, where ffmpeg writes.
        QDir(root).removeRecursively();
        QDir().mkpath(music);
        const QString bases[] = {baseFile(root, ".wav"), baseFile(root, ".flac"), baseFile(root, ".mp3")};
        const char* extensions[] = {".wav", ".flac", ".mp3"};
        if (bases[0].isEmpty() || bases[1].isEmpty() || bases[2].isEmpty()) return {};
        for (int album = 0; album < 500; ++album) {
            const QString folder = music + QStringLiteral("/Artist %1/Album %2").arg(album % 60).arg(album);
            QDir().mkpath(folder);
            QByteArray picture;
            // Albums 7, 107, 207, 307 and 407 get the large picture and the 50 albums ending in 3
            // the medium one; the other 445 have none. All ten tracks of an album carry the same
            // picture.
            if (album % 100 == 7) {
                picture = testing::noiseImage(1300, 1200, "jpg", 100, album);  // over 4 MiB
            } else if (album % 10 == 3) {
                picture = testing::noiseImage(420, 400, "jpg", 95, album);  // about 500 KB
            }
            for (int track = 0; track < 10; ++track) {
                // The format follows the running song number, so formats alternate within an
                // album. Album 1, track index 2 is song 12, kind 0, and becomes "03 Song 12.wav".
                const int kind = (album * 10 + track) % 3;
                const QString path = folder + QStringLiteral("/%1 Song %2%3")
                                                  .arg(track + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(album * 10 + track)
                                                  .arg(QLatin1String(extensions[kind]));
                QFile::copy(bases[kind], path);
                // The copy has to be writable before writeTags can change it.
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                TagSpec tags{QStringLiteral("Song %1").arg(album * 10 + track),
                             QStringLiteral("Artist %1").arg(album % 60),
                             QStringLiteral("Album %1").arg(album), QString::number(1970 + album % 50),
                             QStringLiteral("Genre %1").arg(album % 12)};
                tags.picture = picture;
                if (!testing::writeTags(path, tags)) return {};
            }
        }
        // Written only after every file has its tags; the early returns above leave no stamp, so
        // the next call starts afresh.
        testing::writeBytes(stamp, "ok");
    }
    const QStringList files = filesUnder(music);
    warmPageCache(files);
    return files;
}

// Holds 5,000 albums of 10 tracks under five part folders, and returns those folders rather than
// the files.
QStringList nestedLibrary50000() {
    const QString root = benchDataFolder() + QStringLiteral("/nested50000");
    const QString stamp = root + QStringLiteral("/complete");
    QStringList parts;
    for (int part = 0; part < 5; ++part) parts.append(root + QStringLiteral("/music/part%1").arg(part));
    if (!QFile::exists(stamp)) {
        std::printf("Generating the 50,000-file library in %s ...\n", qPrintable(root));
        std::fflush(stdout);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        // Small files: 8 kHz mono keeps 50,000 of them near 300 MB.
        const QString bases[] = {baseFile(root, ".wav", 8000), baseFile(root, ".flac", 8000),
                                 baseFile(root, ".mp3", 8000)};
        const char* extensions[] = {".wav", ".flac", ".mp3"};
        if (bases[0].isEmpty() || bases[1].isEmpty() || bases[2].isEmpty()) return {};
        for (int album = 0; album < 5000; ++album) {
            // Each part takes 1,000 consecutive albums: album 2345 goes to part2/Artist 245/Album
            // 2345.
            const QString folder =
                parts[album / 1000] + QStringLiteral("/Artist %1/Album %2").arg(album % 700).arg(album);
            QDir().mkpath(folder);
            for (int track = 0; track < 10; ++track) {
                const int n = album * 10 + track;
                const QString path = folder + QStringLiteral("/%1 Song %2%3")
                                                  .arg(track + 1, 2, 10, QLatin1Char('0'))
                                                  .arg(n)
                                                  .arg(QLatin1String(extensions[n % 3]));
                QFile::copy(bases[n % 3], path);
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                TagSpec tags{QStringLiteral("Song %1").arg(n), QStringLiteral("Artist %1").arg(album % 700),
                             QStringLiteral("Album %1").arg(album), QString::number(1960 + album % 60),
                             QStringLiteral("Genre %1").arg(album % 20)};
                if (!testing::writeTags(path, tags)) return {};
            }
            // Every 25th album gets a cue sheet, 200 in all.
            if (album % 25 == 0) {
                // The album's first file holds three songs.
                const QString first = QStringLiteral("01 Song %1%2")
                                          .arg(album * 10)
                                          .arg(QLatin1String(extensions[(album * 10) % 3]));
                // The FILE line must match the name given to track 0 above, for album 25 "01 Song
                // 250.flac". Index times are minutes, seconds and frames at 75 a second, so the
                // songs start at 0, 1/3 and 2/3 of a second, within the one-second file.
                testing::writeBytes(folder + QStringLiteral("/album.cue"),
                                    QStringLiteral("TITLE \"Album %1\"\nFILE \"%2\" WAVE\n"
                                                   "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                                   "TRACK 02 AUDIO\nINDEX 01 00:00:25\n"
                                                   "TRACK 03 AUDIO\nINDEX 01 00:00:50\n")
                                        .arg(album)
                                        .arg(first)
                                        .toUtf8());
            }
        }
        testing::writeBytes(stamp, "ok");
    }
    QStringList files;
    // The listing serves only to warm the cache, and takes in the cue sheets too.
    for (const QString& part : parts) files += filesUnder(part);
    warmPageCache(files);
    return parts;
}

// Makes 5,000 folders of 20 files, grouped by hundreds so that no directory grows large: folder
// 1234 lies at music/12/1234. Returns the top of the tree.
QString fingerprintTree100000() {
    const QString root = benchDataFolder() + QStringLiteral("/fingerprint100000");
    const QString stamp = root + QStringLiteral("/complete");
    const QString tree = root + QStringLiteral("/music");
    if (!QFile::exists(stamp)) {
        std::printf("Generating the 100,000-entry tree in %s ...\n", qPrintable(root));
        std::fflush(stdout);
        QDir(root).removeRecursively();
        for (int folder = 0; folder < 5000; ++folder) {
            const QString path = tree + QStringLiteral("/%1/%2").arg(folder / 100).arg(folder);
            QDir().mkpath(path);
            for (int file = 0; file < 20; ++file) {
                // Opening for writing is enough to create the file, and it closes at the end of
                // the round. The files stay empty, so there is no content to warm.
                QFile f(path + QStringLiteral("/%1.mp3").arg(file));
                if (!f.open(QIODevice::WriteOnly)) return {};
            }
        }
        testing::writeBytes(stamp, "ok");
    }
    return tree;
}

}  // namespace torvelina::bench
