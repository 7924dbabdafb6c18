#pragma once
// A picture put into a generated FLAC's tags as its front cover (TagLib), as a tagger would.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

namespace torvelina::e2e {

inline bool embedFlacPicture(const QString& path, const QByteArray& picture, const char* mimeType = "image/png") {
    const QByteArray name = QFile::encodeName(path);
    TagLib::FLAC::File flac(name.constData());
    if (!flac.isValid()) return false;
    auto* block = new TagLib::FLAC::Picture;
    block->setMimeType(mimeType);
    block->setType(TagLib::FLAC::Picture::FrontCover);
    block->setData(TagLib::ByteVector(picture.constData(), static_cast<unsigned>(picture.size())));
    flac.addPicture(block);
    return flac.save();
}

}  // namespace torvelina::e2e
