/*
 * Writes tags, raw files and noise pictures to order. Tagging goes through TagLib in steps on one
 * open file: the common fields, then the remaining text as properties, then the picture in the
 * form its container uses, and a single save at the end. Until that save nothing reaches the disk.
 * Failures come back as false, leaving the caller to report them.
 */
#include "tests/library/support/tag_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

#include <fcntl.h>
#include <unistd.h>

namespace torvelina::testing {
namespace {

// Going through a wide string keeps characters outside Latin-1.
TagLib::String toTag(const QString& s) { return TagLib::String(s.toStdWString()); }

TagLib::ByteVector toVector(const QByteArray& bytes) {
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned>(bytes.size()));
}

// The frame is a bare pointer because the ID3v2 tag it is added to takes ownership and deletes it.
TagLib::ID3v2::AttachedPictureFrame* apicFrame(const TagSpec& tags) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType(toTag(tags.pictureMime));
    frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(tags.pictureType));
    frame->setPicture(toVector(tags.picture));
    return frame;
}

}  // namespace

bool writeTags(const QString& path, const TagSpec& tags) {
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef ref(name.constData());
    if (ref.isNull()) return false;
    ref.tag()->setTitle(toTag(tags.title));
    ref.tag()->setArtist(toTag(tags.artist));
    ref.tag()->setAlbum(toTag(tags.album));
    ref.tag()->setGenre(toTag(tags.genre));
    // setProperties() replaces the whole set, so the current one is read after the title, artist,
    // album and genre are set, and then extended. Starting from an empty map would drop those
    // four.
    TagLib::PropertyMap properties = ref.file()->properties();
    if (!tags.date.isEmpty()) properties.replace("DATE", toTag(tags.date));
    if (!tags.trackNumber.isEmpty()) properties.replace("TRACKNUMBER", toTag(tags.trackNumber));
    if (!tags.discNumber.isEmpty()) properties.replace("DISCNUMBER", toTag(tags.discNumber));
    if (!tags.lyrics.isEmpty()) properties.replace("LYRICS", toTag(tags.lyrics));
    ref.file()->setProperties(properties);
    if (!tags.picture.isEmpty()) {
        // The picture's form follows the type of the opened file, not its name. A file of another
        // type gets its text tags but no picture, and the result does not show it.
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file())) {
            // `true` creates the ID3v2 tag when the file has none.
            mpeg->ID3v2Tag(true)->addFrame(apicFrame(tags));
        } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(ref.file())) {
            wav->ID3v2Tag()->addFrame(apicFrame(tags));
        } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(ref.file())) {
            auto* picture = new TagLib::FLAC::Picture;
            picture->setMimeType(toTag(tags.pictureMime));
            picture->setType(static_cast<TagLib::FLAC::Picture::Type>(tags.pictureType));
            picture->setData(toVector(tags.picture));
            // The file takes ownership of the picture.
            flac->addPicture(picture);
        }
    }
    return ref.save();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as a failure.
    return f.write(bytes) == bytes.size();
}

bool writeBytesAtRawPath(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == ssize_t(bytes.size());
    // close() comes first in the condition so that the descriptor is released even when the write
    // fell short.
    return ::close(fd) == 0 && written;
}

QByteArray noiseImage(int width, int height, const char* format, int quality, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    // One seed gives the same pixels on each run, and different seeds give pictures that differ.
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        // Format_RGB32 expects the top byte of each pixel to be 0xFF, so the random bits there are
        // overwritten.
        for (int x = 0; x < width; ++x) line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the choice to the format's own default.
    if (quality >= 0) writer.setQuality(quality);
    writer.write(image);
    return out;
}

}  // namespace torvelina::testing
