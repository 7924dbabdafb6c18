/*
 * Picks one of a member's plural forms for a count and joins its fixed pieces, with the digits
 * between them when the form shows the count.
 */
#include "app/l10n/plural_text.h"

#include "app/l10n/plural_rules.h"
#include "app/l10n/text_building.h"

namespace torvelina::l10n {
namespace {

// Exact forms are tried before the category: in Russian 0 is Many, yet a zero form wins, while 21
// reaches the one form through its category. The result refers into forms, which must outlive it.
const PluralForm& chooseForm(QStringView localeName, qint64 count, const PluralForms& forms) {
    if (count == 0 && forms.zero) return *forms.zero;
    if (count == 1 && forms.one) return *forms.one;
    if (count == 2 && forms.two) return *forms.two;
    const std::optional<PluralForm>* chosen = &forms.other;
    switch (pluralCategory(localeName, count)) {
        case PluralCategory::Zero:
            chosen = &forms.zero;
            break;
        case PluralCategory::One:
            chosen = &forms.one;
            break;
        case PluralCategory::Two:
            chosen = forms.two ? &forms.two : &forms.few;
            break;
        case PluralCategory::Few:
            chosen = &forms.few;
            break;
        case PluralCategory::Many:
            chosen = &forms.many;
            break;
        case PluralCategory::Other:
            break;
    }
    return chosen->has_value() ? **chosen : *forms.other;
}

}  // namespace

QString pluralText(QStringView localeName, qint64 count, const PluralForms& forms) {
    // The other form is the last resort and is dereferenced unchecked in chooseForm, so callers
    // must supply it.
    Q_ASSERT(forms.other.has_value());
    const PluralForm& form = chooseForm(localeName, count, forms);
    if (!form.showsCount) return joinPieces({form.before, form.after});
    const QString digits = argumentText(count);
    return joinPieces({form.before, digits, form.after});
}

}  // namespace torvelina::l10n
