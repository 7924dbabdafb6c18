#pragma once
// Libraries of generated audio files for the benchmarks, made once and kept between runs in a
// data folder (TORVELINA_BENCH_DATA, else a folder under the system's temporary folder).

#include <QString>
#include <QStringList>

namespace torvelina::bench {

QString benchDataFolder();

// 5,000 one-second files, WAV, FLAC and MP3 in turn, tagged, in albums of ten: one album in ten
// embeds a 500 KB JPEG, one in a hundred a picture over 4 MiB (each album its own picture).
// Returns the files' paths in path order; empty when it could not be made.
QStringList taggedLibrary5000();

// 50,000 small tagged files (WAV, FLAC, MP3 in turn) in five parts of 10,000, each part nested
// as artist/album folders of ten files, with one CUE sheet in every 25th album (200 in the first
// 20,000 files). Returns the five part folders; empty when it could not be made.
QStringList nestedLibrary50000();

// 100,000 empty ".mp3" entries in nested folders, for the fingerprint. Returns its root.
QString fingerprintTree100000();

}  // namespace torvelina::bench
