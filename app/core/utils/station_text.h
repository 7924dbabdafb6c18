#pragma once
// Station names and titles arrive as raw ICY bytes in whatever encoding the station uses:
// strict UTF-8 first, else Windows-1251. A service's JSON reply sent where the title belongs
// gives an empty text.

#include <QByteArray>
#include <QString>

namespace torvelina {

QString decodeStationText(const QByteArray& bytes);

}  // namespace torvelina
