/*
 * Maps a language and a whole count to a plural category. The language selects a rule set, shared
 * by languages that count alike, and the count's magnitude is then tested by value and by its last
 * digits. Within a rule set the order of the tests matters, since later ones rely on earlier
 * returns.
 */
#include "app/l10n/plural_rules.h"

namespace torvelina::l10n {
namespace {

enum class RuleSet {
    EastSlavic,
    Polish,
    Romanian,
    FrenchPortuguese,
    SpanishItalian,
    Armenian,
    OneOther,
    OtherOnly,
    Unknown
};

RuleSet ruleSetFor(QStringView language) {
    static constexpr struct {
        const char16_t* code;
        RuleSet rules;
    } kRules[] = {
        {u"be", RuleSet::EastSlavic},       {u"ru", RuleSet::EastSlavic},
        {u"uk", RuleSet::EastSlavic},       {u"pl", RuleSet::Polish},
        {u"ro", RuleSet::Romanian},         {u"fr", RuleSet::FrenchPortuguese},
        {u"pt", RuleSet::FrenchPortuguese}, {u"es", RuleSet::SpanishItalian},
        {u"it", RuleSet::SpanishItalian},   {u"hy", RuleSet::Armenian},
        {u"de", RuleSet::OneOther},         {u"en", RuleSet::OneOther},
        {u"kk", RuleSet::OneOther},         {u"tr", RuleSet::OneOther},
        {u"uz", RuleSet::OneOther},         {u"ja", RuleSet::OtherOnly},
        {u"ko", RuleSet::OtherOnly},        {u"zh", RuleSet::OtherOnly},
    };
    for (const auto& entry : kRules) {
        if (language == QStringView(entry.code)) return entry.rules;
    }
    return RuleSet::Unknown;
}

bool inRange(qint64 value, qint64 low, qint64 high) { return value >= low && value <= high; }

}  // namespace

PluralCategory pluralCategory(QStringView localeName, qint64 count) {
    // Shorter forms of the name: "pt_BR" and "pt-BR" fall back to "pt".
    RuleSet rules = ruleSetFor(localeName);
    // The full name is tried first, and only an unknown one is cut at its separator.
    if (rules == RuleSet::Unknown) {
        const qsizetype cut = localeName.indexOf(QLatin1Char('_')) >= 0
                                  ? localeName.indexOf(QLatin1Char('_'))
                                  : localeName.indexOf(QLatin1Char('-'));
        // A separator at position 0 leaves no language part, so the rules stay Unknown.
        if (cut > 0) rules = ruleSetFor(localeName.left(cut));
    }
    // The magnitude, without overflow for the most negative value.
    const quint64 magnitude = count < 0 ? quint64(0) - quint64(count) : quint64(count);
    // Only the most negative count exceeds the limit; it is lowered by one, from a number ending
    // in 808 to one ending in 807, which changes no category below.
    const qint64 n = magnitude > quint64(INT64_MAX) ? INT64_MAX : qint64(magnitude);
    const qint64 mod10 = n % 10;
    const qint64 mod100 = n % 100;

    switch (rules) {
        case RuleSet::EastSlavic:
            // 21 gives One, but 11 does not and ends as Many.
            if (mod10 == 1 && mod100 != 11) return PluralCategory::One;
            // 22 gives Few; 12 is excluded by its last two digits and gives Many.
            if (inRange(mod10, 2, 4) && !inRange(mod100, 12, 14)) return PluralCategory::Few;
            return PluralCategory::Many;
        case RuleSet::Polish:
            // Only 1 itself is One here: 21 falls through to Many, unlike in the East Slavic
            // rules.
            if (n == 1) return PluralCategory::One;
            if (inRange(mod10, 2, 4) && !inRange(mod100, 12, 14)) return PluralCategory::Few;
            return PluralCategory::Many;
        case RuleSet::Romanian:
            if (n == 1) return PluralCategory::One;
            // 1 has already returned, so 101 is Few by its last two digits, while 20 and 100 are
            // Other.
            if (n == 0 || inRange(mod100, 1, 19)) return PluralCategory::Few;
            return PluralCategory::Other;
        case RuleSet::FrenchPortuguese:
            if (n == 0 || n == 1) return PluralCategory::One;
            // Zero has already returned as One, so this matches whole millions such as 2000000.
            if (n % 1000000 == 0) return PluralCategory::Many;
            return PluralCategory::Other;
        case RuleSet::SpanishItalian:
            if (n == 1) return PluralCategory::One;
            // Zero is also divisible by a million and must be excluded, so that it gives Other.
            if (n != 0 && n % 1000000 == 0) return PluralCategory::Many;
            return PluralCategory::Other;
        case RuleSet::Armenian:
            return n == 0 || n == 1 ? PluralCategory::One : PluralCategory::Other;
        case RuleSet::OneOther:
            return n == 1 ? PluralCategory::One : PluralCategory::Other;
        case RuleSet::OtherOnly:
        case RuleSet::Unknown:
            break;
    }
    return PluralCategory::Other;
}

const char* pluralCategoryName(PluralCategory category) {
    switch (category) {
        case PluralCategory::Zero:
            return "zero";
        case PluralCategory::One:
            return "one";
        case PluralCategory::Two:
            return "two";
        case PluralCategory::Few:
            return "few";
        case PluralCategory::Many:
            return "many";
        case PluralCategory::Other:
            return "other";
    }
    // Reached only by a value outside the enumeration.
    return "other";
}

}  // namespace torvelina::l10n
