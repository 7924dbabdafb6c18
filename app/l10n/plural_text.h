#pragma once
// Choosing the form of a plural member for a count.

#include <QString>
#include <QStringView>

#include <optional>

namespace torvelina::l10n {

// One form: the count in decimal digits between two fixed pieces, or (a zero form) only
// the fixed text.
struct PluralForm {
    QStringView before;
    QStringView after;
    bool showsCount = true;
};

// The forms one table gives for one member; `other` is always given.
struct PluralForms {
    std::optional<PluralForm> zero, one, two, few, many, other;
};

// A zero form wins for 0, a one form for 1 and a two form for 2, whatever the language's
// rules say; every other count takes the form of its category (two falling back to few),
// and a category without a form of its own takes the other form.
QString pluralText(QStringView localeName, qint64 count, const PluralForms& forms);

}  // namespace torvelina::l10n
