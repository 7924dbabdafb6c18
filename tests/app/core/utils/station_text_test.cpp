/*
 * Checks how station bytes become a title: text that is valid UTF-8 is read as such, other bytes
 * fall back to Windows-1251, surrounding whitespace is trimmed, and JSON service replies give an
 * empty title. The cases go through one helper that also hands the raw bytes to the fuzz seeds.
 */
#include "app/core/utils/station_text.h"

#include <gtest/gtest.h>

#include "tests/support/fuzz_seed.h"

namespace torvelina {
namespace {

QString decoded(const QByteArray& bytes) {
    testing_support::keepFuzzSeed("station_text", bytes);
    return decodeStationText(bytes);
}

TEST(StationText, DecodesUtf8AndCp1251) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Bytes D0 E0 cannot be UTF-8, since D0 needs a continuation byte (80 to BF) after it, so that
    // row must take the Windows-1251 path. Rows with a zero byte pass the length 3, because
    // QByteArray would otherwise stop at the zero. The literal "a\x00" "b" is split so that the
    // hex escape does not swallow the b.
    const Case cases[] = {
        {QByteArray(), QString()},
        {QStringLiteral("Радио").toUtf8(), QStringLiteral("Радио")},
        {QByteArray("\xD0\xE0\xE4\xE8\xEE"), QStringLiteral("Радио")},
        {QByteArray(" \n Song Title \r\n"), QStringLiteral("Song Title")},
        {QByteArray("\xE9"), QStringLiteral("й")},
        {QByteArray("\x98"), QString(QChar(0x98))},
        {QByteArray("\xC0\x00\xC1", 3), QStringLiteral("АБ")},  // zeros dropped in Windows-1251
        {QByteArray("a\x00"
                    "b",
                    3),
         QString::fromUtf16(u"a\u0000b", 3)},  // valid UTF-8 keeps them
        {QByteArray("\x88 \xB9"), QStringLiteral("€ №")},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST(StationText, AServiceReplyGivesAnEmptyTitle) {
    EXPECT_EQ(decoded(R"({"status":"error","message":"no metadata"})"), QString());
    EXPECT_EQ(decoded(R"({ "data": 1, "errorCode": 5 })"), QString());
    EXPECT_EQ(decoded(R"({"result": []})"), QString());
    EXPECT_EQ(decoded("{Live} Morning show"), QStringLiteral("{Live} Morning show"));
    // Here the marker starts after 251 other bytes, and the text comes back whole: an opening
    // brace with "status" far behind it is not enough to count as a service reply.
    const QByteArray late = "{" + QByteArray(250, 'x') + R"("status")";
    EXPECT_EQ(decoded(late), QString::fromLatin1(late));
}

}  // namespace
}  // namespace torvelina
