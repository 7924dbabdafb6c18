/*
 * Opens an audio file through TagLib and copies its tags into an AudioTags value. readAudioTags
 * takes texts and numbers from TagLib's format-independent property map. Pictures need the
 * concrete file type, which picturesOf finds by a chain of casts before it passes the tag or
 * picture list to a collector. The collectors append to one vector, and its being empty is what
 * allows the fallback to a second kind of tag. Strings and picture bytes are copied into Qt types
 * because the TagLib objects end with the FileRef inside readAudioTags.
 */
#include "app/features/library/data/tags/taglib_tag_reader.h"

#include <QFile>

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace torvelina::library {
namespace {

QString toQString(const TagLib::String& s) { return QString::fromStdWString(s.toWString()); }

// This QByteArray constructor copies the bytes, so the result outlives both the vector and the
// open file.
QByteArray toBytes(const TagLib::ByteVector& v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

void addId3v2Pictures(TagLib::ID3v2::Tag* tag, std::vector<TagPicture>& out) {
    if (!tag) return;
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        // A frame with this id need not have been parsed into the picture class, so the cast
        // decides and others are passed over.
        if (auto* apic = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame)) {
            out.push_back(
                {static_cast<int>(apic->type()), toQString(apic->mimeType()), toBytes(apic->picture())});
        }
    }
}

// Serves both FLAC's own picture blocks and those in Vorbis comments. FLAC numbers picture types
// as ID3v2 does, so the code passes through unchanged.
void addFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, std::vector<TagPicture>& out) {
    for (const TagLib::FLAC::Picture* p : pictures) {
        out.push_back({static_cast<int>(p->type()), toQString(p->mimeType()), toBytes(p->data())});
    }
}

QString mp4MimeType(TagLib::MP4::CoverArt::Format format) {
    switch (format) {
        case TagLib::MP4::CoverArt::PNG:
            return QStringLiteral("image/png");
        case TagLib::MP4::CoverArt::BMP:
            return QStringLiteral("image/bmp");
        case TagLib::MP4::CoverArt::GIF:
            return QStringLiteral("image/gif");
        // JPEG and any format not named above are reported as JPEG.
        default:
            return QStringLiteral("image/jpeg");
    }
}

// APE tags keep a picture as "file name", NUL, bytes; its type is in the item's key.
void addApePictures(TagLib::APE::Tag* tag, std::vector<TagPicture>& out) {
    if (!tag) return;
    const auto& items = tag->itemListMap();
    // TagLib files APE items under upper-case keys, hence the spelling. 4 is the back cover in
    // ID3v2's numbering of picture types.
    for (const auto& [key, type] :
         {std::pair{"COVER ART (FRONT)", kFrontCoverPictureType}, std::pair{"COVER ART (BACK)", 4}}) {
        const auto found = items.find(key);
        // A text or locator item under the same key holds no image bytes.
        if (found == items.end() || found->second.type() != TagLib::APE::Item::Binary) continue;
        const QByteArray value = toBytes(found->second.binaryData());
        const qsizetype zero = value.indexOf('\0');
        // With "cover.jpg" in front, the NUL is at 9 and the image starts at 10. An item without a
        // NUL is left out, and the MIME type stays empty because the item does not state one.
        if (zero >= 0) out.push_back({type, QString(), value.mid(zero + 1)});
    }
}

std::vector<TagPicture> picturesOf(TagLib::File* file) {
    std::vector<TagPicture> out;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        if (mpeg->hasID3v2Tag()) addId3v2Pictures(mpeg->ID3v2Tag(), out);
        // The APE tag is only a fallback, so a cover stored in both tags is not listed twice. FLAC
        // treats its ID3v2 tag the same way below.
        if (out.empty() && mpeg->hasAPETag()) addApePictures(mpeg->APETag(), out);
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        addFlacPictures(flac->pictureList(), out);
        if (out.empty() && flac->hasID3v2Tag()) addId3v2Pictures(flac->ID3v2Tag(), out);
    } else if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
        if (wav->hasID3v2Tag()) addId3v2Pictures(wav->ID3v2Tag(), out);
    } else if (auto* aiff = dynamic_cast<TagLib::RIFF::AIFF::File*>(file)) {
        if (aiff->hasID3v2Tag()) addId3v2Pictures(aiff->tag(), out);
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (mp4->tag() && mp4->tag()->contains("covr")) {
            for (const auto& art : mp4->tag()->item("covr").toCoverArtList()) {
                // MP4 covers carry no picture type, so they get 0, which is "other" in ID3v2's
                // numbering.
                out.push_back({0, mp4MimeType(art.format()), toBytes(art.data())});
            }
        }
    } else if (auto* asf = dynamic_cast<TagLib::ASF::File*>(file)) {
        if (asf->tag() && asf->tag()->contains("WM/Picture")) {
            for (const auto& attribute : asf->tag()->attribute("WM/Picture")) {
                const TagLib::ASF::Picture p = attribute.toPicture();
                // An attribute that holds no readable picture converts to an invalid one and is
                // skipped.
                if (p.isValid())
                    out.push_back(
                        {static_cast<int>(p.type()), toQString(p.mimeType()), toBytes(p.picture())});
            }
        }
    } else if (auto* ape = dynamic_cast<TagLib::APE::File*>(file)) {
        if (ape->hasAPETag()) addApePictures(ape->APETag(), out);
    } else if (auto* wavpack = dynamic_cast<TagLib::WavPack::File*>(file)) {
        if (wavpack->hasAPETag()) addApePictures(wavpack->APETag(), out);
    } else if (auto* mpc = dynamic_cast<TagLib::MPC::File*>(file)) {
        if (mpc->hasAPETag()) addApePictures(mpc->APETag(), out);
    } else if (auto* xiph = dynamic_cast<TagLib::Ogg::XiphComment*>(file->tag())) {
        // Chosen by the tag's class and not the file's, so one branch serves the Ogg formats that
        // carry a Vorbis comment.
        addFlacPictures(xiph->pictureList(), out);
    }
    return out;
}

// Gives the first of several values. A missing key and an empty list both give an empty string.
QString firstValue(const TagLib::PropertyMap& properties, const char* key) {
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty()) return {};
    return toQString(found->second.front());
}

// "7", "07/12": the leading number; nothing when the text starts otherwise.
std::optional<std::int64_t> leadingNumber(const QString& text) {
    qsizetype digits = 0;
    // Eighteen digits always fit a signed 64-bit number, so the conversion cannot overflow;
    // further digits are ignored. The bound at 0x80 is needed because isDigit also accepts digits
    // of other scripts.
    while (digits < text.size() && digits < 18 && text[digits].isDigit() && text[digits].unicode() < 0x80)
        ++digits;
    if (digits == 0) return std::nullopt;
    return text.left(digits).toLongLong();
}

}  // namespace

Result<AudioTags> readAudioTags(const QString& path, PictureReading pictures) {
    const QByteArray name = QFile::encodeName(path);
    // Asks for the audio properties as well, in the fast style, so the duration may be an estimate
    // for some files.
    TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Fast);
    // The null test must come first, since a null reference has no file to ask.
    if (ref.isNull() || !ref.file()->isValid()) {
        return Result<AudioTags>::failure("TagLib: cannot read tags of " + path.toStdString());
    }
    AudioTags tags;
    const TagLib::PropertyMap properties = ref.file()->properties();
    tags.title = firstValue(properties, "TITLE");
    tags.artist = firstValue(properties, "ARTIST");
    tags.album = firstValue(properties, "ALBUM");
    tags.date = firstValue(properties, "DATE");
    // Trimmed first because leadingNumber accepts no leading space: " 7/12" then gives 7.
    tags.trackNumber = leadingNumber(firstValue(properties, "TRACKNUMBER").trimmed());
    tags.discNumber = leadingNumber(firstValue(properties, "DISCNUMBER").trimmed());
    tags.lyrics = firstValue(properties, "LYRICS");
    // Genre is the one text here that keeps all its values.
    if (const auto genres = properties.find("GENRE"); genres != properties.end()) {
        for (const TagLib::String& genre : genres->second) tags.genres.append(toQString(genre));
    }
    // Without audio properties, or with a length of zero, the duration keeps its default.
    if (const TagLib::AudioProperties* audio = ref.audioProperties();
        audio && audio->lengthInMilliseconds() > 0) {
        tags.durationMs = audio->lengthInMilliseconds();
    }
    // Must run while `ref` lives, since it owns the file and its pictures.
    if (pictures == PictureReading::include) tags.pictures = picturesOf(ref.file());
    return tags;
}

}  // namespace torvelina::library
