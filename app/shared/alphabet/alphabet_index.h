#pragma once
// The letters beside a long sorted list: the index letter of a label, the first position of
// each letter in a sorted list, and which letters a bar of a given height can draw. Free of any
// list's types, so the library's tracks and the radio's stations share it.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace torvelina {

struct AlphabetIndexEntry {
    QString letter;
    int index = 0;  // the first list position with this letter
    bool operator==(const AlphabetIndexEntry&) const = default;
};

struct AlphabetBarLayout {
    QList<AlphabetIndexEntry> letters;  // the ones to draw
    double fontSize = 14;
};

// The first letter that has case (upper-cased, possibly longer than one character), "#" for a
// digit; characters without case are skipped. None when the label has no such character.
std::optional<QString> alphabetLetterOf(const QString& label);
// Each letter once, at its first position, in order of first appearance.
QList<AlphabetIndexEntry> buildAlphabetIndex(const QStringList& sortedLabels);
// At most `count` evenly spaced entries, the first and the last always among them.
QList<AlphabetIndexEntry> thinOutAlphabet(const QList<AlphabetIndexEntry>& entries, int count);
AlphabetBarLayout layoutAlphabetBar(const QList<AlphabetIndexEntry>& entries, double height);

}  // namespace torvelina
