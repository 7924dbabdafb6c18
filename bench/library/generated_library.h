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

}  // namespace torvelina::bench
