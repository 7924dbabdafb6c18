#pragma once
// Windows-1251 (the Cyrillic code page of older tag writers, CUE sheets and stations), after the
// WHATWG Encoding Standard's table; byte 0x98, undefined in the code page, gives U+0098.

#include <QByteArray>
#include <QString>

namespace torvelina {

QString decodeCp1251(const QByteArray& bytes);

}  // namespace torvelina
