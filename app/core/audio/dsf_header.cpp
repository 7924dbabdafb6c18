/*
 * Checks both chunk markers of a DSF head, then takes the rate and channel count from fixed
 * offsets; the file reader only supplies the bytes.
 */
#include "app/core/audio/dsf_header.h"

#include "app/core/audio/file_head.h"
#include "app/core/audio/head_fields.h"

namespace torvelina::audio {

std::optional<DsfHeader> dsfHeaderFromBytes(QByteArrayView b) {
    using namespace head;
    if (b.size() < 64 || !markerAt(b, 0, "DSD ") || !markerAt(b, 28, "fmt ")) return std::nullopt;
    const std::uint32_t channels = le32(b, 52);
    const std::uint32_t rate = le32(b, 56);
    // The rate is required and rejects the whole header, while a bad channel count below only
    // leaves that field absent. A common rate of 2,822,400 Hz passes.
    if (rate < 1000000 || rate > 50000000) return std::nullopt;
    DsfHeader header;
    header.sampleRateHz = rate;
    if (channels >= 1 && channels <= 8) header.channels = channels;
    return header;
}

std::optional<DsfHeader> readDsfHeader(const QString& path) {
    const std::optional<QByteArray> head = readFileHead(path, kDsfHeadBytes);
    if (!head) return std::nullopt;
    return dsfHeaderFromBytes(*head);
}

}  // namespace torvelina::audio
