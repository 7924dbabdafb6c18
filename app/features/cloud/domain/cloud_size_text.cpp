/*
 * Writes a byte count in one of three binary units, whole for the smallest and with one decimal
 * for the others.
 */
#include "app/features/cloud/domain/cloud_size_text.h"

#include <cmath>

namespace torvelina::cloud {

QString cloudSizeText(std::int64_t bytes) {
    constexpr std::int64_t kKib = 1024;
    constexpr std::int64_t kMib = kKib * 1024;
    constexpr std::int64_t kGib = kMib * 1024;
    if (bytes >= kGib) return QString::number(double(bytes) / double(kGib), 'f', 1) + QStringLiteral(" ГБ");
    // 1536 bytes is 1.5 and gives 2; 500 bytes gives 0.
    if (bytes < kMib) return QString::number(std::llround(double(bytes) / double(kKib))) + QStringLiteral(" КБ");
    return QString::number(double(bytes) / double(kMib), 'f', 1) + QStringLiteral(" МБ");
}

}  // namespace torvelina::cloud
