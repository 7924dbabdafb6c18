/*
 * Joins text pieces in order and turns arguments into text; the total length is summed first so
 * that the result can be reserved in one allocation.
 */
#include "app/l10n/text_building.h"

namespace torvelina::l10n {

QString joinPieces(std::initializer_list<QStringView> pieces) {
    qsizetype length = 0;
    for (QStringView piece : pieces) length += piece.size();
    QString out;
    out.reserve(length);
    for (QStringView piece : pieces) out.append(piece);
    return out;
}

QString argumentText(qint64 value) { return QString::number(value); }

QString argumentText(const QVariant& value) { return value.toString(); }

}  // namespace torvelina::l10n
