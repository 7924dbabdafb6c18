/*
 * Has Qt list its font families on a separate thread; the list itself is discarded.
 */
#include "host/font_database_warm_up.h"

#include <QFontDatabase>

namespace host {

std::jthread readFontDatabaseAside() {
    return std::jthread([] { (void)QFontDatabase::families(); });
}

}  // namespace host
