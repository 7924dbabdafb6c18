#pragma once
// Reading the web font packages: a WOFF file unpacked to a plain font, and a font given a
// family name of its own. The packages split one family into one file per script, all under
// the same name; Qt keeps only one file per family and style, so every script but the first
// is loaded under a name of its own and reached through Qt's font substitution.

#include <QByteArray>
#include <QString>

namespace torvelina {

// The font inside a WOFF (1.0) file; empty when the data is not a readable WOFF file.
QByteArray sfntFromWoff(const QByteArray& woff);

// The font with `oldFamily` replaced by `family` in its family names (ids 1, 4, 6, 16); the
// style and weight names are kept. Empty when the font has no readable name table.
QByteArray withFamilyName(const QByteArray& sfnt, const QString& oldFamily, const QString& family);

// Whether `head`, the start of a plain font file of `fileSize` bytes, is an sfnt table directory
// placing every table inside the file: a file cut short, or not a font, is not.
bool sfntTablesFit(const QByteArray& head, qint64 fileSize);

// The font's family name: its typographic family (name id 16), else its family (id 1), from the
// Windows-platform records. Empty when the font has no readable name table.
QString familyName(const QByteArray& sfnt);

}  // namespace torvelina
