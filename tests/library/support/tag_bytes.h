#pragma once
// Builders of tag and container bytes for the artwork readers' fixtures: small, exact, and each
// field spelled out, so a fixture shows the case it tests.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace torvelina::testing {

QByteArray be16(std::uint32_t v);
QByteArray be24(std::uint32_t v);
QByteArray be32(std::uint32_t v);
QByteArray be64(std::uint64_t v);
QByteArray le32(std::uint32_t v);
QByteArray le64(std::uint64_t v);
QByteArray syncsafe(std::uint32_t v);

// Picture-like bytes: the signature, then `size` bytes in all, filled with `fill`.
QByteArray fakeJpeg(int size = 32, char fill = 'j');
QByteArray fakePng(int size = 32, char fill = 'p');

// Frames of ID3v2.3/2.4 (4-character ids) and ID3v2.2 (3-character ids). A description is given
// with its terminator.
QByteArray id3Frame(int version, const QByteArray& id, const QByteArray& content);
QByteArray apicContent(const QByteArray& mime, int pictureType, int encoding, const QByteArray& description,
                       const QByteArray& data);
QByteArray picContent(const QByteArray& format, int pictureType, const QByteArray& description,
                      const QByteArray& data);
// A whole tag: header with the body's syncsafe size, then the body.
QByteArray id3Tag(int version, int flags, const QByteArray& body);

QByteArray riffChunk(const QByteArray& id, const QByteArray& body);
// A FLAC metadata block header and body.
QByteArray flacBlock(int type, bool last, const QByteArray& body);
QByteArray flacPictureBody(int pictureType, const QByteArray& mime, const QByteArray& data);

}  // namespace torvelina::testing
