#pragma once
// Reading CUE sheets: their bytes as text (UTF-8, else Windows-1251, the code page most older
// Russian sheets were written in), one sheet per audio file they describe.

#include "app/features/library/data/cue/cue_sheet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace torvelina::library {

class CueSheetParser {
public:
    // Strict UTF-8; any malformed sequence makes the whole text Windows-1251.
    static QString decodeBytes(const QByteArray& bytes);

    // The sheet of a text that describes one audio file; nothing when it names several files or
    // holds no usable track.
    static std::optional<CueSheet> parse(const QString& text);

    // One sheet per audio file the text describes usefully: a sheet of several files is cut at
    // its FILE lines (a track whose INDEX 01 lies in the next file moves there). A file holding
    // just one track from 00:00:00 is no sheet at all. Possibly empty.
    static QList<CueSheet> parseAll(const QString& text);

    // mm:ss:ff with 75 frames a second, milliseconds rounded half up; nothing for anything else.
    static std::optional<std::chrono::milliseconds> parseTime(const QString& text);
};

}  // namespace torvelina::library
