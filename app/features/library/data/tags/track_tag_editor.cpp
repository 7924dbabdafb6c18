#include "app/features/library/data/tags/track_tag_editor.h"

#include "app/features/library/data/tags/desktop_audio_metadata.h"
#include "app/features/library/data/tags/taglib_tag_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <taglib/fileref.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace torvelina::library {
namespace {

Result<void> failure(TagWriteFailure kind, const char* what, const QString& path) {
    return Result<void>::failure(std::string("TrackTagEditor: ") + what + ": " + path.toStdString(),
                                 int(kind));
}

std::optional<QString> presentText(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

TagLib::String toTagLib(const QString& text) {
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

bool fitsTagNumber(const std::optional<std::int64_t>& value) {
    return !value || (*value >= 0 && *value <= std::int64_t(std::numeric_limits<unsigned int>::max()));
}

// An MP3 keeps the tag kinds it has and its ID3v2 version: no ID3v1 tag is added where there
// was none, and a v2.3 tag, which older players read best, stays v2.3.
bool saveMpeg(TagLib::MPEG::File& mpeg, int existingTags) {
    const bool v3 = mpeg.hasID3v2Tag() && mpeg.ID3v2Tag()->header()->majorVersion() == 3;
    return mpeg.save(existingTags, TagLib::File::StripNone, v3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                     TagLib::File::DoNotDuplicate);
}

bool copyContents(const QString& from, QFile& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return false;
    constexpr qint64 kChunkBytes = qint64(1) << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) return false;
        if (to.write(chunk) != chunk.size()) return false;
    }
    return to.flush();
}

// The copy gets the original's permission bits (and, where allowed, its owner).
bool keepsOriginalsMode(const QString& original, const QString& copy) {
    struct stat st {};
    if (::stat(QFile::encodeName(original).constData(), &st) != 0) return false;
    const QByteArray name = QFile::encodeName(copy);
    // Only root may give a file away; otherwise the copy stays the editing user's, which is fine.
    [[maybe_unused]] const bool owned = ::chown(name.constData(), st.st_uid, st.st_gid) == 0;
    return ::chmod(name.constData(), st.st_mode & 07777) == 0;
}

bool syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Sets the changed tags in the file at `copy`; `original` names it in failures.
Result<void> writeTagsInto(const QString& copy, const TrackTags& changes, const QString& original) {
    const QByteArray name = QFile::encodeName(copy);
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull() || !ref.file()->isValid() || !ref.tag())
        return failure(TagWriteFailure::formatRefused, "format not writable", original);
    if (ref.file()->readOnly()) return failure(TagWriteFailure::noPermission, "opened read-only", original);

    auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(ref.file());
    int mpegTags = TagLib::MPEG::File::ID3v2;
    if (mpeg && mpeg->hasID3v1Tag()) mpegTags |= TagLib::MPEG::File::ID3v1;
    if (mpeg && mpeg->hasAPETag()) mpegTags |= TagLib::MPEG::File::APE;

    TagLib::Tag* tag = ref.tag();
    if (changes.title) tag->setTitle(toTagLib(*changes.title));
    if (changes.artist) tag->setArtist(toTagLib(*changes.artist));
    if (changes.album) tag->setAlbum(toTagLib(*changes.album));
    if (changes.year) tag->setYear(static_cast<unsigned int>(*changes.year));
    if (changes.trackNumber) tag->setTrack(static_cast<unsigned int>(*changes.trackNumber));

    const bool saved = mpeg ? saveMpeg(*mpeg, mpegTags) : ref.save();
    if (!saved) return failure(TagWriteFailure::saveFailed, "TagLib could not save", original);
    return {};
}

}  // namespace

std::optional<TrackTags> TrackTagEditor::read(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    const Result<AudioTags> tags = readAudioTags(path, PictureReading::skip);
    if (!tags) return std::nullopt;
    const AudioTags& t = tags.value();
    return TrackTags{presentText(t.title), presentText(t.artist), presentText(t.album), yearOfTagDate(t.date),
                     t.trackNumber};
}

Result<void> TrackTagEditor::write(const QString& path, const TrackTags& changes) {
    if (changes.changesNothing()) return {};
    const QFileInfo info(path);
    if (!info.isFile()) return failure(TagWriteFailure::fileMissing, "no file", path);
    if (!info.isWritable()) return failure(TagWriteFailure::noPermission, "not writable", path);
    if (!fitsTagNumber(changes.year) || !fitsTagNumber(changes.trackNumber))
        return failure(TagWriteFailure::formatRefused, "number out of range", path);

    // The tags go into a copy beside the file, which replaces it only once complete and on disk:
    // a crash or a full disk mid-write leaves the user's file as it was. A link is followed: the
    // file it names is the one replaced.
    const QFileInfo target(info.canonicalFilePath());
    const QString folder = target.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        return failure(TagWriteFailure::noPermission, "folder not writable", path);
    QTemporaryFile copy(folder + QStringLiteral("/.tag-edit-XXXXXX") +
                        (target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix()));
    if (!copy.open()) return failure(TagWriteFailure::saveFailed, "no copy beside the file", path);
    if (!copyContents(target.filePath(), copy))
        return failure(TagWriteFailure::saveFailed, "copying failed", path);
    copy.close();

    if (auto written = writeTagsInto(copy.fileName(), changes, path); !written) return written;
    if (!keepsOriginalsMode(target.filePath(), copy.fileName()) || !syncToDisk(copy.fileName()))
        return failure(TagWriteFailure::saveFailed, "the copy could not be made durable", path);
    if (::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(target.filePath()).constData()) != 0)
        return failure(TagWriteFailure::saveFailed, "the copy could not replace the file", path);
    copy.setAutoRemove(false);
    syncToDisk(folder);  // the rename itself; the new file is in place either way
    return {};
}

}  // namespace torvelina::library
