// Number texts that reach hashed and stored data: their exact forms.

#include "app/core/utils/number_text.h"
#include "app/core/utils/fnv1a64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace torvelina;

// Pins the exact text that doubles are turned into and the hash taken over UTF-16 strings, since
// one changed digit would give different stored data or a different hash. Doubles go through three
// formatters, and two of those tests walk a table of these value and text pairs. Strings go
// through FNV-1a, checked both as hex text and as a number. The tests share no state, so their
// order does not matter.
struct NumberCase {
    double value;
    const char* text;
};

TEST(PrecisionNumberText, SeventeenSignificantDigitsInTheScriptingForm) {
    const double inf = std::numeric_limits<double>::infinity();
    // A non-zero value gets 17 digits counted from its first non-zero one, so 48000 has five
    // before the point and twelve after. Decimal exponents from -6 to 16 are written out, as
    // 0.00000125 shows, while 1e17 takes an exponent.
    const NumberCase cases[] = {
        {48000.0, "48000.000000000000"},
        {0.0, "0.0000000000000000"},
        {-0.0, "0.0000000000000000"},
        {-1.0, "-1.0000000000000000"},
        {0.707, "0.70699999999999996"},
        {8000.0, "8000.0000000000000"},
        {768000.0, "768000.00000000000"},
        {1.4142135623730951, "1.4142135623730951"},
        {12345678901234567.0, "12345678901234568"},  // exponent 16: digits only
        {1e17, "1.0000000000000000e+17"},
        {1e-6, "9.9999999999999995e-7"},  // just below 1e-6 in binary
        {0.00000125, "0.0000012500000000000001"},
        {1e-7, "9.9999999999999995e-8"},
        {1.0 + std::ldexp(1.0, -17), "1.0000076293945313"},  // an exact half rounds away from zero
        {-(1.0 + std::ldexp(1.0, -17)), "-1.0000076293945313"},
        {std::nan(""), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(precisionNumberText(c.value, 17), QString::fromLatin1(c.text)) << c.text;
}

// The ".0" mark goes only on whole numbers written without an exponent: 48000 gains it, 1e21 does
// not.
TEST(ShortestNumberText, RoundTripDigitsWithWholeNumbersMarked) {
    const NumberCase cases[] = {
        {48000.0, "48000.0"}, {0.5, "0.5"},          {-3.25, "-3.25"},
        {1e21, "1e+21"},      {1e-7, "1e-7"},        {0.000001, "0.000001"},
        {7999.9, "7999.9"},   {std::nan(""), "NaN"}, {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(shortestNumberText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(FixedNumberText, ExactDecimalsWithHalvesAwayFromZero) {
    EXPECT_EQ(fixedNumberText(1.5, 3), QStringLiteral("1.500"));
    EXPECT_EQ(fixedNumberText(0.0000004, 6), QStringLiteral("0.000000"));
    EXPECT_EQ(fixedNumberText(1.0625, 3), QStringLiteral("1.063"));  // exact half
    EXPECT_EQ(fixedNumberText(1.0005, 3), QStringLiteral("1.000"));  // 1.000499999… in binary
    EXPECT_EQ(fixedNumberText(-3.25, 6), QStringLiteral("-3.250000"));
    // The carry runs through all the nines and adds a digit before the point.
    EXPECT_EQ(fixedNumberText(9.9999996, 6), QStringLiteral("10.000000"));
}

TEST(Fnv1a64, HashesUtf16CodeUnits) {
    EXPECT_EQ(fnv1a64Hex(QStringLiteral("abc")), QStringLiteral("e71fa2190541574b"));
    EXPECT_EQ(fnv1a64Hex(QString()), QStringLiteral("cbf29ce484222325"));
    // One code unit for "ё", not its two UTF-8 bytes.
    std::uint64_t expected = 0xCBF29CE484222325ULL;
    // Each code unit is one xor and one multiply, wrapping modulo 2^64.
    expected = (expected ^ 0x0451u) * 0x100000001B3ULL;
    EXPECT_EQ(fnv1a64(QStringLiteral("ё")), expected);
}

}  // namespace
