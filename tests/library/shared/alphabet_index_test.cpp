// The letter bar beside sorted lists: index letters, first positions, which letters a bar of a
// given height draws, and picking by pointer.

#include "app/shared/alphabet/alphabet_index.h"
#include "app/shared/widgets/alphabet_index_bar.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Builds `count` consecutive letters from A, the entry at place i having index i * 10: letters(3)
// gives A at 0, B at 10, C at 20. The spacing lets positions() recover the place by dividing by
// 10. A count above 26 would run past Z.
QList<AlphabetIndexEntry> letters(int count) {
    QList<AlphabetIndexEntry> entries;
    for (int i = 0; i < count; ++i) entries.append({QString(QChar(u'A' + i)), i * 10});
    return entries;
}

// Undoes the spacing of letters(), so a thinned bar can be compared by which places it kept. It
// makes sense just for entries built there.
QList<int> positions(const QList<AlphabetIndexEntry>& entries) {
    QList<int> at;
    for (const auto& e : entries) at << e.index / 10;
    return at;
}

TEST(AlphabetLetterTest, TakesTheFirstCasedCharacter) {
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("  ...zinc"), QStringLiteral("Z")},
        {QStringLiteral("1999"), QStringLiteral("#")},
        {QStringLiteral("été"), QStringLiteral("É")},
        {QStringLiteral("ßlow"), QStringLiteral("SS")},
        {QStringLiteral("東京"), std::nullopt},
        {QStringLiteral("?!…"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("  東 amber"), QStringLiteral("A")},
        // A letter outside the basic plane, taken whole: DESERET SMALL LETTER LONG I.
        {QString::fromUcs4(U"\U00010428x"), QString::fromUcs4(U"\U00010400")},
    };
    // The label goes into the failure message, since one loop runs every row and the line number
    // alone would not tell which row failed.
    for (const auto& [label, letter] : cases) EXPECT_EQ(alphabetLetterOf(label), letter) << label.toStdString();
}

TEST(AlphabetIndexTest, EachLetterOnceAtItsFirstPosition) {
    // Entries follow the order of the list, not of the alphabet: "1" stands at 4, so "#" comes
    // before Z at 5. "Amber" and "bolt" repeat a letter already entered and add nothing.
    const QList<AlphabetIndexEntry> entries =
        buildAlphabetIndex({"Alpha", "Amber", "Birch", "bolt", "1", "Zinc"});
    EXPECT_EQ(entries, (QList<AlphabetIndexEntry>{{"A", 0}, {"B", 2}, {"#", 4}, {"Z", 5}}));
    EXPECT_TRUE(buildAlphabetIndex({"...", "東"}).isEmpty());
}

TEST(AlphabetIndexTest, TheBarDrawsWhatFitsItsHeight) {
    const auto full = letters(26);
    // 26 letters in 400 px would need a font of 400 / 26 / 1.16 = 13.3, under the 14 that the
    // short bars below end at. 24 letters give 14.4, so two are left out, but the first and last
    // stay.
    AlphabetBarLayout bar = layoutAlphabetBar(full, 400);
    EXPECT_EQ(bar.letters.size(), 24);
    EXPECT_EQ(bar.letters.constFirst(), full.constFirst());
    EXPECT_EQ(bar.letters.constLast(), full.constLast());
    EXPECT_NEAR(bar.fontSize, 400.0 / 24 / 1.16, 1e-9);
    // At 14 * 1.16 = 16.24 px a letter, 100 px holds six. Spread evenly over places 0 to 25, they
    // are five apart.
    bar = layoutAlphabetBar(full, 100);
    EXPECT_EQ(positions(bar.letters), (QList<int>{0, 5, 10, 15, 20, 25}));
    EXPECT_NEAR(bar.fontSize, 100.0 / 6 / 1.16, 1e-9);
    // Not even one letter fits in 10 px, yet both ends are kept and the font stays at 14.
    bar = layoutAlphabetBar(full, 10);
    EXPECT_EQ(positions(bar.letters), (QList<int>{0, 25}));
    EXPECT_EQ(bar.fontSize, 14);
    // Three letters would allow 400 / 3 / 1.16, about 115, so this expects the font to stop at 19.
    bar = layoutAlphabetBar(letters(3), 400);
    EXPECT_EQ(bar.letters.size(), 3);
    EXPECT_EQ(bar.fontSize, 19);
    EXPECT_EQ(layoutAlphabetBar(full, 0).fontSize, 14);
    // With room for one letter the first is kept; zero and negative counts give an empty list.
    EXPECT_EQ(positions(thinOutAlphabet(full, 1)), QList<int>{0});
    EXPECT_TRUE(thinOutAlphabet(full, 0).isEmpty());
    EXPECT_TRUE(thinOutAlphabet(full, -3).isEmpty());
}

TEST(AlphabetIndexBarTest, PicksOncePerLetterAndShowsTheBubble) {
    QWidget host;
    host.resize(300, 300);
    auto* bar = new AlphabetIndexBar(&host);
    bar->setGeometry(260, 0, AlphabetIndexBar::kWidth, 260);
    // A child widget counts as visible just when its parents are shown, so without this the
    // bubble's visibility check below would fail.
    host.show();
    QStringList picked;
    bar->setOnSelect([&](const AlphabetIndexEntry& e) { picked << e.letter; });
    bar->setEntries(letters(26));  // 10 px a letter
    // At 10 px a letter, y = 5 and y = 8 both fall in place 0 (A), and y = 25 falls in place 2
    // (C).
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(bar, QPoint(10, 8));  // the same letter: the bubble moves, nothing is picked
    QTest::mouseMove(bar, QPoint(10, 25));
    ASSERT_NE(bar->bubble(), nullptr);
    EXPECT_TRUE(bar->bubble()->isVisible());
    // The bubble ends 12 px left of the bar, whose left edge is at 260 in the host.
    EXPECT_EQ(bar->bubble()->x(), 260 - 12 - AlphabetIndexBar::kBubbleSide);
    EXPECT_EQ(picked, (QStringList{"A", "C"}));
    EXPECT_EQ(bar->activeIndex(), 2);
    // The list shrinks during the drag: the pick past its end is dropped.
    bar->setEntries(letters(2));
    // Place 2 was active, but two entries leave just places 0 and 1, so the active letter and the
    // bubble both go.
    EXPECT_FALSE(bar->activeIndex().has_value());
    EXPECT_FALSE(bar->bubble()->isVisible());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, 25));
    // One entry: no bar.
    bar->setEntries(letters(1));
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace torvelina
