/*
 * Builds the letter bar for a sorted list: labels are reduced to letters, each letter is paired
 * with the index of its first label, and the pairs are thinned evenly when the bar is too short
 * for them all.
 */
#include "app/shared/alphabet/alphabet_index.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {
// The smallest font size, 14, times the factor 1.16 used in layoutAlphabetBar.
constexpr double kLetterHeight = 16.24;
}

// Characters without case are skipped, so "(abba" gives "A", while a label made only of such
// characters gives nothing.
std::optional<QString> alphabetLetterOf(const QString& label) {
    const QString trimmed = label.trimmed();
    for (qsizetype i = 0; i < trimmed.size();) {
        // One character, a surrogate pair taken whole.
        const qsizetype length =
            (trimmed[i].isHighSurrogate() && i + 1 < trimmed.size() && trimmed[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString character = trimmed.mid(i, length);
        i += length;
        if (length == 1 && character[0] >= QLatin1Char('0') && character[0] <= QLatin1Char('9'))
            return QStringLiteral("#");
        const QString upper = character.toUpper();
        if (upper != character.toLower()) return upper;
    }
    return std::nullopt;
}

QList<AlphabetIndexEntry> buildAlphabetIndex(const QStringList& sortedLabels) {
    QList<AlphabetIndexEntry> entries;
    QSet<QString> seen;
    for (int i = 0; i < sortedLabels.size(); ++i) {
        const auto letter = alphabetLetterOf(sortedLabels[i]);
        if (!letter || seen.contains(*letter)) continue;
        seen.insert(*letter);
        entries.append({*letter, i});
    }
    return entries;
}

QList<AlphabetIndexEntry> thinOutAlphabet(const QList<AlphabetIndexEntry>& entries, int count) {
    const auto n = entries.size();
    if (count >= n) return entries;
    QList<AlphabetIndexEntry> kept;
    for (int i = 0; i < count; ++i) {
        // Both ends are kept when count is 2 or more: 26 entries cut to 5 keep indexes 0, 6, 13,
        // 19 and 25.
        const auto at = count == 1 ? 0 : qsizetype(std::lround(double(n - 1) * i / (count - 1)));
        if (kept.isEmpty() || !(kept.constLast() == entries[at])) kept.append(entries[at]);
    }
    return kept;
}

AlphabetBarLayout layoutAlphabetBar(const QList<AlphabetIndexEntry>& entries, double height) {
    // The negated test also catches NaN.
    if (entries.isEmpty() || !(height > 0)) return {entries, 14};
    const int fit = int(std::floor(height / kLetterHeight));
    AlphabetBarLayout layout;
    // A height of 100 fits 6 letters; a bar too short for two still gets two.
    layout.letters = fit < entries.size() ? thinOutAlphabet(entries, std::max(fit, 2)) : entries;
    // 26 letters over a height of 500 give about 16.6.
    layout.fontSize = std::clamp(height / double(layout.letters.size()) / 1.16, 14.0, 19.0);
    return layout;
}

}  // namespace torvelina
