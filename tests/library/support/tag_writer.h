#pragma once
// Writing the tags and pictures the library reads, with TagLib, and making real images to embed:
// shared by the library tests and the library benchmark (no test framework here).

#include <QByteArray>
#include <QString>

namespace torvelina::testing {

struct TagSpec {
    QString title;
    QString artist;
    QString album;
    QString date{};
    QString genre{};
    QByteArray picture{};  // none when empty
    QString pictureMime = QStringLiteral("image/jpeg");
    int pictureType = 3;
    QString trackNumber{};  // as written: "3", "03/12"
    QString lyrics{};       // unsynchronised lyrics
    QString discNumber{};   // as written: "2", "2/2"
};

// Writes the tags into an existing MP3, FLAC or WAV file (pictures as APIC frames or FLAC
// PICTURE blocks).
bool writeTags(const QString& path, const TagSpec& tags);

bool writeBytes(const QString& path, const QByteArray& bytes);
// The same at a path given as raw bytes (a name that is not UTF-8 has no QString that names it);
// its folder must exist.
bool writeBytesAtRawPath(const QByteArray& path, const QByteArray& bytes);

// A real, decodable image in memory: a JPEG or PNG of noise, so its size follows its pixels.
QByteArray noiseImage(int width, int height, const char* format, int quality = -1, int seed = 1);

}  // namespace torvelina::testing
