#pragma once
// Building a table's text from its fixed pieces and the member's arguments in one pass:
// an argument is copied as it is, so a title such as "{2}" or "%1" is never read as a place.

#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>

namespace torvelina::l10n {

QString joinPieces(std::initializer_list<QStringView> pieces);

// Integers in plain decimal digits: a minus sign when negative, no grouping.
QString argumentText(qint64 value);

// A value shown by its text form (a text stays unchanged).
QString argumentText(const QVariant& value);

}  // namespace torvelina::l10n
