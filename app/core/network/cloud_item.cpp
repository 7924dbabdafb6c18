#include "app/core/network/cloud_item.h"

namespace torvelina {

QString CloudItem::extension() const {
    constexpr qsizetype kLongest = 6;  // the dot and at most 5 characters
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.size() - dot > kLongest) return {};
    return name.mid(dot).toLower();
}

}  // namespace torvelina
