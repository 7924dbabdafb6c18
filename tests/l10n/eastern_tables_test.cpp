// The Ukrainian, Belarusian, Kazakh, Uzbek, Armenian, Japanese, Korean and Chinese tables:
// plural forms by count, arguments in the order each language puts them, and texts that carry
// a joining space or a closing line break.

#include "app/core/localization/qt_translations.h"
#include "app/l10n/app_localizations_catalog.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using torvelina::l10n::AppLocalizationsPtr;

namespace {

// Takes value() without asking ok(), so pass only codes the lookup knows. Each call looks the
// table up anew; in a chained call such as table("uk")->timerHours(5) the returned pointer lives
// until the end of the full expression, which is long enough.
AppLocalizationsPtr table(const char* code) {
    return torvelina::l10n::lookupAppLocalizations(QString::fromLatin1(code)).value();
}

// The literals hold UTF-8. Reading them as Latin-1 would turn each byte of a multi-byte letter
// into a character of its own.
QString u(const char* text) { return QString::fromUtf8(text); }

// Only the test that walks through all member texts uses this list; the other tests carry their
// own rows. A further table has to be added in both places.
const char* const kCodes[] = {"uk", "be", "kk", "uz", "hy", "ja", "ko", "zh"};

}  // namespace

TEST(EasternTables, EachLanguageAnswersUnderItsOwnCode) {
    struct Case {
        const char* code;
        const char* system;
    };
    const Case cases[] = {{"uk", "Системна"},   {"be", "Сістэмная"},    {"kk", "Жүйелік"},
                          {"uz", "Tizim tili"}, {"hy", "Համակարգային"}, {"ja", "システム"},
                          {"ko", "시스템"},     {"zh", "跟随系统"}};
    for (const Case& c : cases) {
        const auto t = table(c.code);
        EXPECT_EQ(t->localeName(), QString::fromLatin1(c.code));
        // The expected text differs in every row, so a table that reports the right code but
        // carries another language's texts fails here.
        EXPECT_EQ(t->systemLanguage(), u(c.system)) << c.code;
        // This name is expected in the same spelling from all eight tables, so it must not be
        // translated.
        EXPECT_EQ(t->armenianLanguage(), u("Հայերեն")) << c.code;
    }
}

TEST(EasternTables, PluralFormsByCount) {
    // One count serves two members. They differ at 0, where files still shows the number and
    // crossfade shows a word without one.
    struct Case {
        const char* code;
        qint64 count;
        const char* files;
        const char* crossfade;
    };
    // Ukrainian and Belarusian choose among three forms by the last digits: 21 and 101 go with 1,
    // and 22 goes with 2 and 3, while 11, 12 and 111 go with 5. The other six languages keep one
    // form of the file noun for the counts listed.
    const Case cases[] = {
        {"uk", 0, "0 файлів", "Вимкнено"},       {"uk", 1, "1 файл", "1 секунда"},
        {"uk", 3, "3 файли", "3 секунди"},       {"uk", 11, "11 файлів", "11 секунд"},
        {"uk", 21, "21 файл", "21 секунда"},     {"uk", 22, "22 файли", "22 секунди"},
        {"uk", 111, "111 файлів", "111 секунд"}, {"be", 0, "0 файлаў", "Выключаны"},
        {"be", 2, "2 файлы", "2 секунды"},       {"be", 5, "5 файлаў", "5 секунд"},
        {"be", 101, "101 файл", "101 секунда"},  {"be", 12, "12 файлаў", "12 секунд"},
        {"kk", 0, "0 файл", "Өшірулі"},          {"kk", 5, "5 файл", "5 секунд"},
        {"uz", 0, "0 fayl", "Oʻchirilgan"},      {"uz", 21, "21 fayl", "21 soniya"},
        {"hy", 0, "0 ֆայլ", "Անջատված է"},       {"hy", 1, "1 ֆայլ", "1 վայրկյան"},
        {"ja", 0, "0 ファイル", "オフ"},         {"ja", 21, "21 ファイル", "21 秒"},
        {"ko", 0, "파일 0개", "꺼짐"},           {"ko", 3, "파일 3개", "3초"},
        {"zh", 0, "0 个文件", "已关闭"},         {"zh", 101, "101 个文件", "101 秒"},
    };
    for (const Case& c : cases) {
        const auto t = table(c.code);
        EXPECT_EQ(t->filesPlural(c.count), u(c.files)) << c.code << " " << c.count;
        EXPECT_EQ(t->crossfadeSeconds(c.count), u(c.crossfade)) << c.code << " " << c.count;
    }
    // Spot checks of count members that have no column above. The Kazakh pair shows that
    // minutesCount writes the unit out where timerMinutes shortens it.
    EXPECT_EQ(table("uk")->timerHours(5), u("5 год"));
    EXPECT_EQ(table("be")->timerHours(21), u("21 гадз"));
    EXPECT_EQ(table("uk")->minutesCount(2), u("2 хвилини"));
    EXPECT_EQ(table("kk")->minutesCount(5), u("5 минут"));
    EXPECT_EQ(table("kk")->timerMinutes(5), u("5 мин"));
    EXPECT_EQ(table("ko")->foldersPlural(21), u("폴더 21개"));
    EXPECT_EQ(table("zh")->tracksCount(2), u("2 首曲目"));
}

// The order in a text need not be the order of the parameters. queuePositionInFolder(3, 12, 40)
// reads "12 ішінен 3 / 40" in Kazakh, with the second argument first. radarProgress(3, 40) is
// turned round in Japanese and Korean but stays "3 / 40" in Chinese.
TEST(EasternTables, ArgumentsInTheOrderOfEachLanguage) {
    struct Case {
        // Filled while the array is built, so all the calls have run before the first comparison.
        QString actual;
        const char* expected;
    };
    // Some arguments change the text in less obvious ways. An empty second argument of
    // scanSnapshot drops out together with its separator, giving "a · c · d". The version passed
    // to updateDownloading does not show up in the expected text. durationHmShort gets its minutes
    // as ready text and keeps the zero of "05", while durationHoursMinutes gets a number and shows
    // 5.
    const Case cases[] = {
        {table("kk")->queuePositionInFolder(3, 12, 40), "12 ішінен 3 / 40"},
        {table("kk")->albumTracksAddedTo(QStringLiteral("Blue"), 9, QStringLiteral("Road")),
         "«Blue» альбомы: «Road» ішіне 9 трек қосылды"},
        {table("uz")->queuePositionInFolder(3, 10, 2), "10 dan 3 / 2"},
        {table("uz")->albumTracksAddedTo(QStringLiteral("Blue"), 9, QStringLiteral("Road")),
         "«Blue» albomi: «Road»ga 9 trek qoʻshildi"},
        {table("hy")->queuePositionInFolder(3, 10, 2), "3՝ 10-ից / 2"},
        {table("hy")->removedFromPlaylist(QStringLiteral("Song 2")), "Song 2-ը ջնջված է երգացանկից"},
        {table("ja")->queuePositionInFolder(3, 12, 40), "12 曲中 3 / 40"},
        {table("ja")->radarProgress(3, 40), "40 局中 3 局"},
        {table("ja")->wScanProgress(QStringLiteral("X"), 5, 40), "X：40 局中 5 局"},
        {table("ja")->durationHmShort(2, QStringLiteral("05")), "2時間05分"},
        {table("ja")->durationHoursMinutes(2, 5), "2 時間 5 分"},
        {table("ko")->queuePositionInFolder(3, 12, 40), "12곡 중 3 / 40"},
        {table("ko")->radarProgress(3, 40), "40개 중 3개"},
        {table("ko")->wScanProgress(QStringLiteral("X"), 5, 40), "X: 40개 중 5개"},
        {table("ko")->newTracksSuffix(2), " (새 2곡)"},
        {table("zh")->queuePositionInFolder(3, 12, 40), "12 中第 3 首 / 40"},
        {table("zh")->radarProgress(3, 40), "3 / 40"},
        {table("zh")->wPointOf(2, 7), "第 2 个点，共 7 个"},
        {table("zh")->durationHmShort(2, QStringLiteral("05")), "2时05分"},
        {table("uk")->scanSnapshot(QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d")),
         "Знімок a · c · d"},
        {table("be")->scanSnapshot(QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d")),
         "Здымак a · c · d"},
        {table("uk")->updateDownloading(QString()), "Завантажуємо: …"},
        {table("kk")->updateDownloading(QStringLiteral("2.0")), "Жүктеудеміз: …"},
        {table("hy")->updateDownloading(QStringLiteral("2.0")), "Ներբեռնում ենք՝ …"},
        {table("zh")->updateDownloading(QStringLiteral("2.0")), "正在下载：…"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, u(c.expected)) << c.expected;
}

TEST(EasternTables, LineBreaksAndQuotesTheLanguagesKeep) {
    for (const char* code : {"uk", "ja", "ko"}) {
        // The sentence may close with an ASCII full stop or the ideographic one, but two line
        // breaks must follow it directly in both cases.
        EXPECT_TRUE(table(code)->errNoOutputDevice(QStringLiteral("DAC")).endsWith(QStringLiteral(".\n\n")) ||
                    table(code)->errNoOutputDevice(QStringLiteral("DAC")).endsWith(u("。\n\n")))
            << code;
    }
    for (const char* code : {"be", "kk", "uz", "hy", "zh"}) {
        const QString text = table(code)->errNoOutputDevice(QStringLiteral("DAC"));
        // Both halves are needed: a text that ends in two line breaks also ends in one, so the
        // first half alone would let it pass.
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')) && !text.endsWith(QStringLiteral("\n\n"))) << code;
    }
    for (const char* code : {"uk", "ja", "ko"}) {
        // The two members must give the same text in these languages, so an edit to one has to be
        // made to the other as well.
        EXPECT_EQ(table(code)->addedToPlaylist(QStringLiteral("Road")),
                  table(code)->addedToPlaylistQuoted(QStringLiteral("Road")))
            << code;
    }
    // Uzbek keeps the left single quotation mark in four built texts, the turned comma elsewhere.
    EXPECT_TRUE(table("uz")->deletePresetQuestion(QStringLiteral("A")).contains(QChar(0x2018)));
    // U+02BB and U+2018 look almost alike on screen, so the checks go by code point. Replacing one
    // with the other throughout the table would break one of the two.
    EXPECT_TRUE(table("uz")->addNTracks(2).contains(QChar(0x02BB)));
}

TEST(EasternTables, UserTextsNameTheLinuxDesktopNotAnotherSystem) {
    for (const char* code : kCodes) {
        for (const auto& member : torvelina::l10n::allMemberTexts(*table(code))) {
            // The match respects case and finds the word anywhere in a text, also inside a longer
            // word.
            for (const char* other : {"Windows", "Android", "WASAPI"}) {
                EXPECT_FALSE(member.text.contains(QLatin1String(other)))
                    << code << " " << member.name.toStdString();
            }
        }
    }
}

TEST(EasternTables, QtsOwnButtonsFollowWhereQtShipsTheLanguage) {
    struct Case {
        const char* code;
        bool shipped;
        const char* cancel;
    };
    // The order of the rows matters. The languages without a Qt translation come last, so a
    // translator left installed from "zh" would show up as "取消" where "be" expects the
    // untranslated "Cancel".
    const Case cases[] = {{"uk", true, "Скасувати"}, {"ja", true, "キャンセル"}, {"ko", true, "취소"},
                          {"zh", true, "取消"},      {"be", false, "Cancel"},    {"kk", false, "Cancel"},
                          {"uz", false, "Cancel"},   {"hy", false, "Cancel"}};
    for (const Case& c : cases) {
        EXPECT_EQ(installQtTranslations(QString::fromLatin1(c.code)), c.shipped) << c.code;
        // translate() returns the source text when no installed translator knows it, which is why
        // the rows marked false expect English.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u(c.cancel)) << c.code;
    }
    // Translators are installed for the whole application, so English is put back for the tests
    // that run later in the same process.
    installQtTranslations(QStringLiteral("en"));
}
