#include "app/features/library/data/tags/track_tag_editor.h"

#include "app/features/library/data/tags/desktop_audio_metadata.h"
#include "app/features/library/data/tags/taglib_tag_reader.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/fileref.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <limits>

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

    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull() || !ref.file()->isValid() || !ref.tag())
        return failure(TagWriteFailure::formatRefused, "format not writable", path);
    if (ref.file()->readOnly()) return failure(TagWriteFailure::noPermission, "opened read-only", path);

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
    if (!saved) return failure(TagWriteFailure::saveFailed, "TagLib could not save", path);
    return {};
}

}  // namespace torvelina::library
