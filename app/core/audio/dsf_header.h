#pragma once
// The format of a DSF file from its first 80 bytes: the "DSD " chunk, then the "fmt " chunk with
// the channel count and the one-bit sample rate.

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::audio {

inline constexpr qsizetype kDsfHeadBytes = 80;

struct DsfHeader {
    std::int64_t sampleRateHz = 0;           // 1,000,000 .. 50,000,000
    std::optional<std::int64_t> channels{};  // within 1..8 when present
    bool operator==(const DsfHeader&) const = default;
};

// None for fewer than 64 bytes, wrong markers or a rate outside 1..50 MHz.
std::optional<DsfHeader> dsfHeaderFromBytes(QByteArrayView head);
// Reads the file's first 80 bytes; none when it cannot be opened or read. Blocks.
std::optional<DsfHeader> readDsfHeader(const QString& path);

}  // namespace torvelina::audio
