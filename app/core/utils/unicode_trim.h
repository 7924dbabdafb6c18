#pragma once
// Trimming for texts from files written by other programs: Unicode white space and byte order
// marks (U+FEFF) at both ends go, so a stray mark before the first line does no harm.

#include <QString>

namespace torvelina {

QString trimmedText(const QString& text);

}  // namespace torvelina
