#pragma once
// Bits per sample of a local audio file, read from its first 4,096 bytes: the native engine's
// probe gives rate and channels but not the depth the format line shows. Chosen by the path's
// extension; nothing here fails, what cannot be read is absent.

#include <QByteArrayView>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace torvelina::audio {

inline constexpr qsizetype kBitDepthHeadBytes = 4096;

// Each reads one head: FLAC's STREAMINFO (4..32), the first RIFF "fmt " chunk (1..64), the first
// Wave64 fmt chunk (1..64), the first AIFF "COMM" chunk (1..64).
std::optional<int> flacBits(QByteArrayView head);
std::optional<int> riffBits(QByteArrayView head);
std::optional<int> wave64Bits(QByteArrayView head);
std::optional<int> aiffBits(QByteArrayView head);

// The lower-cased text from the path's last "." on, any length; none without a dot.
std::optional<QString> bitDepthExtension(const QString& path);
// Whether the extension is one the depth is read for: .flac, .wav, .w64, .aiff, .aif, .aifc, .dsf.
bool bitDepthReadable(const QString& path);
// The depth from head bytes already read, by the path's extension; a ".dsf" is 1 bit whatever
// the bytes.
std::optional<int> bitDepthFromHeadBytes(const QString& path, QByteArrayView head);

// Reads the head on a pool thread (a path it does not read is never opened) and answers on the
// caller's thread; a file that cannot be opened or read gives none.
QCoro::Task<std::optional<int>> bitDepthFromHeader(QString path);
// The same read, blocking: for callers already off the UI thread.
std::optional<int> bitDepthFromHeaderNow(const QString& path);

}  // namespace torvelina::audio
