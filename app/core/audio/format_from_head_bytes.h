#pragma once
// The format of an audio file read from the first bytes of the file, without decoding: FLAC,
// RIFF WAV, Wave64 and AIFF/AIFF-C, chosen by the file name's extension, never by sniffing. What
// cannot be read is absent; nothing here fails.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace torvelina::audio {

struct HeadFormat {
    std::optional<std::int64_t> sampleRateHz{};
    std::optional<std::int64_t> channels{};  // within 1..8 when present
    std::optional<std::int64_t> bitDepth{};
    bool operator==(const HeadFormat&) const = default;
};

// The answer for every name or head that cannot be read.
inline constexpr HeadFormat kEmptyHeadFormat{};

// The text from the name's last "." on, lower-cased, when it is at most six characters long
// counting the dot; none otherwise.
std::optional<QString> headExtension(QStringView name);

// Whether `formatFromHeadBytes` reads the name's extension at all: .flac, .wav, .w64, .aiff,
// .aif, .aifc.
bool znaemPasport(QStringView name);

HeadFormat formatFromHeadBytes(QStringView name, QByteArrayView head);

}  // namespace torvelina::audio
