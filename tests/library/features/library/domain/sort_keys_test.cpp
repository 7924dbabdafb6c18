/*
 * Checks SortKeys, which holds many text keys and returns the order of their indexes. The main
 * test compares that order with a plain std::sort over whole strings, for several leading numbers
 * and tie rules. The last test fixes the form of the natural keys, which lets a unit by unit
 * comparison put numbers in order of value.
 */
#include "app/features/library/domain/sort_keys.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <numeric>

namespace torvelina::library {
namespace {

// Keys alike for their first twenty units and more, in runs larger than the sort does at once:
// keys ending inside a chunk, keys apart only by trailing zero units, equal keys, empty keys.
QStringList generatedKeys() {
    // The literal is split after \x01 because a hex escape takes in all hex digits that follow,
    // and the 1 would become part of it.
    const QString shared = QStringLiteral(
        "0\x01"
        "1 song title number ");
    QStringList keys;
    // 37 and 23 share no factor, so this runs through all the numbers from 0 to 22 in a jumbled
    // order, with each appearing two or three times among 60 keys.
    for (int i = 0; i < 60; ++i) keys.append(shared + QString::number((i * 37) % 23));
    // Prefixes of 0 to 19 units, so keys end at many different positions within the shared text.
    for (int i = 0; i < 20; ++i) keys.append(shared.left(i % 24));
    // Zero units at the end still count: the shared text comes before the same text with one zero,
    // which comes before the one with two. Treating a short key as padded with zeros would make
    // them equal.
    keys << shared << shared + QChar(0) << shared + QChar(0) + QChar(0) << shared + QChar(0) + "a" << shared;
    keys << QString() << QString() << "b" << QString(QChar(0)) << "ab" << QString("ab") + QChar(0) << "abcd"
         << "abcde"
         << "abcd" + QString(QChar(0xFFFF));
    for (int i = 0; i < 30; ++i) keys.append(shared + "same");
    return keys;
}

SortKeys keysOf(const QStringList& texts) {
    SortKeys keys;
    for (const QString& text : texts) keys.appendLowered(text);
    return keys;
}

TEST(SortKeys, OrdersAsWholeKeysCompareWithTiesInTheirOrder) {
    const QStringList texts = generatedKeys();
    const SortKeys keys = keysOf(texts);
    ASSERT_EQ(keys.size(), texts.size());
    // The texts have no upper-case letters, so lowering must hand them back unchanged.
    for (qsizetype i = 0; i < texts.size(); ++i) EXPECT_EQ(keys[i].toString(), texts[i]);

    // Leading numbers with many keys each, and with one key each; ties by index or reversed.
    std::vector<std::int64_t> fewNumbers;
    std::vector<std::int64_t> manyNumbers;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The three values include a negative number and 2^40, which does not fit in 32 bits, so
        // the full signed range has to be compared.
        fewNumbers.push_back(i % 3 == 0 ? -5 : i % 3 == 1 ? std::int64_t(1) << 40 : 7);
        manyNumbers.push_back(-i);
    }
    const std::vector<std::int64_t>* leadings[] = {nullptr, &fewNumbers, &manyNumbers};
    // An empty TieLess stands for ties by index; the other puts the higher index first.
    const SortKeys::TieLess ties[] = {{}, [](qsizetype a, qsizetype b) { return a > b; }};
    for (const std::vector<std::int64_t>* leading : leadings) {
        for (const SortKeys::TieLess& tieLess : ties) {
            std::vector<qsizetype> expected(std::size_t(texts.size()));
            std::iota(expected.begin(), expected.end(), qsizetype(0));
            // Leading number first, then the whole key, then the tie rule. Two different indexes
            // never compare equal, so there is exactly one right order and std::sort needs no
            // stability.
            std::sort(expected.begin(), expected.end(), [&](qsizetype a, qsizetype b) {
                if (leading && (*leading)[std::size_t(a)] != (*leading)[std::size_t(b)])
                    return (*leading)[std::size_t(a)] < (*leading)[std::size_t(b)];
                if (const int c = texts[a].compare(texts[b])) return c < 0;
                return tieLess ? tieLess(a, b) : a < b;
            });
            EXPECT_EQ(keys.order(leading, tieLess), expected)
                << "leading numbers " << (leading ? "given" : "none") << ", ties "
                << (tieLess ? "reversed" : "by index");
        }
    }
}

// A digit run becomes "0", a unit holding its length without leading zeros, and then the digits:
// 007 gives length 1 and 7, and 12 gives length 2 and 12. The length is compared before the
// digits, so 7 sorts ahead of 12. appendLowered changes case alone.
TEST(SortKeys, NaturalKeysLowerCaseAndMarkDigitRuns) {
    SortKeys keys;
    keys.appendNaturalKey(u"Track 007.OGG");
    keys.appendNaturalKey(u"ÄRGER 12");
    keys.appendLowered(u"ÄB Cd");
    EXPECT_EQ(keys[0].toString(), QString("track 0") + QChar(1) + "7.ogg");
    EXPECT_EQ(keys[1].toString(), QString::fromUtf8("ärger 0") + QChar(2) + "12");
    EXPECT_EQ(keys[2].toString(), QString::fromUtf8("äb cd"));
    // After clear() the object can still be asked for an order, which is then empty.
    keys.clear();
    EXPECT_EQ(keys.size(), 0);
    EXPECT_TRUE(keys.order().empty());
}

}  // namespace
}  // namespace torvelina::library
