/*
 * Maps each catalog mode to its fixed text; a value outside the enumeration, possible through a
 * cast, falls through the switch and yields "hiRes".
 */
#include "app/features/radio/domain/radio_catalog.h"

namespace torvelina::radio {

QString radioModeName(RadioMode mode) {
    switch (mode) {
        case RadioMode::hiRes:
            return QStringLiteral("hiRes");
        case RadioMode::russia:
            return QStringLiteral("russia");
        case RadioMode::world:
            return QStringLiteral("world");
        case RadioMode::favorites:
            return QStringLiteral("favorites");
    }
    return QStringLiteral("hiRes");
}

}  // namespace torvelina::radio
