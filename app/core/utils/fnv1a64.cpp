/*
 * Each 16-bit unit is XORed in whole before the multiply, so an empty text hashes to the starting
 * value itself.
 */
#include "app/core/utils/fnv1a64.h"

namespace torvelina {

std::uint64_t fnv1a64(const QString& text) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

QString fnv1a64Hex(const QString& text) {
    return QStringLiteral("%1").arg(fnv1a64(text), 16, 16, QLatin1Char('0'));
}

}  // namespace torvelina
