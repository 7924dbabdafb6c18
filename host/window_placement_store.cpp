/*
 * Turns the window placement into a fixed-size binary value and back, and keeps it in the user's
 * config store. Loading first takes over an old file if there is one, then hands the bytes to
 * decode, which gives no placement at all if any check fails. Saving applies the same minimum
 * size, so a window too small to be loaded is not written.
 */
#include "host/window_placement_store.h"

#include <QtEndian>

#include <cstdint>
#include <limits>

namespace host {
namespace {
// Version 4 bytes, rectangle 4 x 4, maximized flag with its padding 4: 24 in all.
constexpr int kValueSize = 24;
constexpr quint32 kVersion = 1;
}  // namespace

WindowPlacementStore::WindowPlacementStore(UserConfigStore values) : values_(std::move(values)) {}

QByteArray WindowPlacementStore::encode(const WindowPlacement& placement) {
    // The zero fill also supplies bytes 21 to 23, which are not written below.
    QByteArray value(kValueSize, '\0');
    auto* bytes = reinterpret_cast<uchar*>(value.data());
    qToLittleEndian<quint32>(kVersion, bytes);
    qToLittleEndian<qint32>(placement.normalRect.left(), bytes + 4);
    qToLittleEndian<qint32>(placement.normalRect.top(), bytes + 8);
    qToLittleEndian<qint32>(placement.normalRect.width(), bytes + 12);
    qToLittleEndian<qint32>(placement.normalRect.height(), bytes + 16);
    bytes[20] = placement.maximized ? 1 : 0;
    return value;
}

std::optional<WindowPlacement> WindowPlacementStore::decode(const QByteArray& value,
                                                            const std::function<bool(QPoint)>& isOnMonitor) {
    // The exact size must hold before the fixed offsets below are read.
    if (value.size() != kValueSize) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(value.constData());
    if (qFromLittleEndian<quint32>(bytes) != kVersion) return std::nullopt;
    const qint32 left = qFromLittleEndian<qint32>(bytes + 4);
    const qint32 top = qFromLittleEndian<qint32>(bytes + 8);
    const qint32 width = qFromLittleEndian<qint32>(bytes + 12);
    const qint32 height = qFromLittleEndian<qint32>(bytes + 16);
    if (width < kMinimumWindowWidth || height < kMinimumWindowHeight) return std::nullopt;
    // A rectangle reaching beyond the coordinate range is damage, not a placement (the rectangle
    // type computes left + width itself).
    if (std::int64_t{left} + width > std::numeric_limits<qint32>::max() ||
        std::int64_t{top} + height > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // Asks about a point inside the window, not its corner: left -30, top 0 tests (10, 20), which
    // can be on a monitor although the corner is not. The range check above also keeps left + 40
    // and top + 20 from overflowing.
    if (!isOnMonitor(QPoint(left + 40, top + 20))) return std::nullopt;
    WindowPlacement placement;
    placement.normalRect = QRect(left, top, width, height);
    // The last four bytes count as one flag: a nonzero value in any of them means maximized,
    // though encode sets only the first.
    placement.maximized = bytes[20] != 0 || bytes[21] != 0 || bytes[22] != 0 || bytes[23] != 0;
    return placement;
}

std::optional<WindowPlacement> WindowPlacementStore::load(
    const std::function<bool(QPoint)>& isOnMonitor) const {
    const auto value = values_.adoptOldFile(QString::fromLatin1(kFileName), QString::fromLatin1(kOldFile));
    if (!value) return std::nullopt;
    return decode(*value, isOnMonitor);
}

torvelina::Result<void> WindowPlacementStore::save(const WindowPlacement& placement) const {
    // Skipping a small window counts as success, and the value saved earlier stays.
    if (placement.normalRect.width() < kMinimumWindowWidth ||
        placement.normalRect.height() < kMinimumWindowHeight)
        return {};
    return values_.writeBinary(QString::fromLatin1(kFileName), encode(placement));
}

}  // namespace host
