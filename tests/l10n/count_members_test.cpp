// The count members of the tables at the counts where languages differ.

#include "app/l10n/app_localizations_registry.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Member = QString (AppLocalizations::*)(qint64) const;

// Fill in one and other in each entry: expectedText uses them without a null check, while it tests
// zero and few first.
struct Forms {
    const char* zero;  // null: the count's own form
    const char* one;
    const char* few;  // null: other
    const char* other;
};

// The form the table must show, with {1} standing for the count.
QString expectedText(const char* language, const Forms& forms, qint64 count) {
    // Starts from other, which the branches below may replace. The zero form is looked at before
    // any language rule: crossfadeSeconds at 0 gives "Off", while filesPlural has no zero form and
    // gives "0 files".
    const char* pattern = forms.other;
    if (count == 0 && forms.zero) {
        pattern = forms.zero;
    } else if (QByteArray(language) == "en") {
        // English takes the singular for exactly 1, so 21 and 101 stay with other.
        if (count == 1) pattern = forms.one;
    } else {
        // Russian goes by the last digit, except in the teens. 21 ends in 1 and takes one, 22
        // takes few, but 11, 12 and 111 take other because of their last two digits. Any code but
        // "en" lands in this branch, so call the helper with English and Russian only.
        const qint64 mod10 = count % 10, mod100 = count % 100;
        if (mod10 == 1 && mod100 != 11)
            pattern = forms.one;
        else if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14) && forms.few)
            pattern = forms.few;
    }
    // A pattern without {1}, such as "Off", passes through unchanged.
    return QString::fromUtf8(pattern).replace(QStringLiteral("{1}"), QString::number(count));
}

// One row checks the same method on both tables, which is why the method is kept as a member
// pointer and not as a finished text.
struct CountMember {
    const char* name;
    Member member;
    Forms en;
    Forms ru;
};

}  // namespace

TEST(CountMembers, EnglishAndRussianFormsAtTheTellingCounts) {
    // The Russian timer rows repeat one abbreviation in all three forms, because it does not
    // change with the count. Only crossfadeSeconds has a zero form.
    const CountMember members[] = {
        {"crossfadeSeconds",
         &AppLocalizations::crossfadeSeconds,
         {"Off", "{1} second", nullptr, "{1} seconds"},
         {"Выключен", "{1} секунда", "{1} секунды", "{1} секунд"}},
        {"filesPlural",
         &AppLocalizations::filesPlural,
         {nullptr, "{1} file", nullptr, "{1} files"},
         {nullptr, "{1} файл", "{1} файла", "{1} файлов"}},
        {"foldersPlural",
         &AppLocalizations::foldersPlural,
         {nullptr, "{1} folder", nullptr, "{1} folders"},
         {nullptr, "{1} папка", "{1} папки", "{1} папок"}},
        {"minutesCount",
         &AppLocalizations::minutesCount,
         {nullptr, "{1} minute", nullptr, "{1} minutes"},
         {nullptr, "{1} минута", "{1} минуты", "{1} минут"}},
        {"timerHours",
         &AppLocalizations::timerHours,
         {nullptr, "{1} hour", nullptr, "{1} hours"},
         {nullptr, "{1} ч", "{1} ч", "{1} ч"}},
        {"timerMinutes",
         &AppLocalizations::timerMinutes,
         {nullptr, "{1} minute", nullptr, "{1} minutes"},
         {nullptr, "{1} мин", "{1} мин", "{1} мин"}},
        {"tracksCount",
         &AppLocalizations::tracksCount,
         {nullptr, "{1} track", nullptr, "{1} tracks"},
         {nullptr, "{1} трек", "{1} трека", "{1} треков"}},
    };
    const auto en = lookupAppLocalizations(u"en").value();
    const auto ru = lookupAppLocalizations(u"ru").value();
    for (const CountMember& m : members) {
        // In Russian 1, 21 and 101 take one, 2 and 22 take few, and the rest take other. 11, 12
        // and 111 catch a rule that looks at the last digit alone; 21 catches an English rule that
        // does so.
        for (qint64 count : {0, 1, 2, 5, 11, 12, 21, 22, 25, 101, 111, 1000000}) {
            // The parentheses around the member access are needed, because a call binds tighter
            // than .* does.
            EXPECT_EQ(((*en).*m.member)(count), expectedText("en", m.en, count)) << m.name << " en " << count;
            EXPECT_EQ(((*ru).*m.member)(count), expectedText("ru", m.ru, count)) << m.name << " ru " << count;
        }
    }
}

TEST(CountMembers, EachLanguageChoosesByItsOwnRules) {
    // The expected text is written out in full, so unlike expectedText this test works out no
    // plural rule of its own.
    struct Case {
        const char* code;
        Member member;
        qint64 count;
        const char* expected;
    };
    // Many rows sit on the two sides of a boundary. Romanian gives "19 piese" but "20 de piese",
    // and 101 and 120 follow their last two digits, 01 and 20. Polish 21 takes the many form,
    // unlike Russian, because its singular is for the count 1 alone.
    const Case cases[] = {
        // One and other, the count 0 with other.
        {"de", &AppLocalizations::filesPlural, 0, "0 Dateien"},
        {"de", &AppLocalizations::filesPlural, 1, "1 Datei"},
        {"de", &AppLocalizations::filesPlural, 21, "21 Dateien"},
        {"de", &AppLocalizations::crossfadeSeconds, 0, "Aus"},
        {"de", &AppLocalizations::crossfadeSeconds, 2, "2 Sekunden"},
        {"es", &AppLocalizations::tracksCount, 0, "0 pistas"},
        {"es", &AppLocalizations::filesPlural, 1000000, "1000000 archivos"},
        {"it", &AppLocalizations::tracksCount, 1, "1 brano"},
        {"it", &AppLocalizations::filesPlural, 5, "5 file"},
        {"it", &AppLocalizations::foldersPlural, 1000000, "1000000 cartelle"},
        // French and Portuguese put 0 with one, but crossfade's zero form comes first.
        {"fr", &AppLocalizations::filesPlural, 0, "0 fichier"},
        {"fr", &AppLocalizations::filesPlural, 1000000, "1000000 fichiers"},
        {"fr", &AppLocalizations::crossfadeSeconds, 0, "Désactivé"},
        {"pt", &AppLocalizations::filesPlural, 0, "0 arquivo"},
        {"pt", &AppLocalizations::tracksCount, 2, "2 faixas"},
        // Polish: few for 2-4 outside 12-14, many for the rest, 0 included.
        {"pl", &AppLocalizations::filesPlural, 0, "0 plików"},
        {"pl", &AppLocalizations::filesPlural, 1, "1 plik"},
        {"pl", &AppLocalizations::filesPlural, 12, "12 plików"},
        {"pl", &AppLocalizations::filesPlural, 21, "21 plików"},
        {"pl", &AppLocalizations::filesPlural, 22, "22 pliki"},
        {"pl", &AppLocalizations::filesPlural, 102, "102 pliki"},
        {"pl", &AppLocalizations::crossfadeSeconds, 0, "Wyłączone"},
        {"pl", &AppLocalizations::crossfadeSeconds, 5, "5 sekund"},
        // Romanian: few for 0 and 2-19 (also 101-119), "de" before the noun from 20 on.
        {"ro", &AppLocalizations::tracksCount, 0, "0 piese"},
        {"ro", &AppLocalizations::tracksCount, 1, "1 piesă"},
        {"ro", &AppLocalizations::tracksCount, 19, "19 piese"},
        {"ro", &AppLocalizations::tracksCount, 20, "20 de piese"},
        {"ro", &AppLocalizations::tracksCount, 101, "101 piese"},
        {"ro", &AppLocalizations::tracksCount, 120, "120 de piese"},
        {"ro", &AppLocalizations::crossfadeSeconds, 21, "21 de secunde"},
        // Turkish keeps the noun singular after a number.
        {"tr", &AppLocalizations::tracksCount, 1, "1 parça"},
        {"tr", &AppLocalizations::tracksCount, 22, "22 parça"},
        {"tr", &AppLocalizations::crossfadeSeconds, 0, "Kapalı"},
        {"tr", &AppLocalizations::timerMinutes, 5, "5 dk"},
    };
    for (const Case& c : cases) {
        // The codes are plain ASCII, so Latin-1 is enough for them. The expected texts hold
        // letters such as ł and ă and must be read as UTF-8.
        const auto table = lookupAppLocalizations(QString::fromLatin1(c.code)).value();
        EXPECT_EQ(((*table).*c.member)(c.count), QString::fromUtf8(c.expected))
            << c.code << " " << c.count << " " << c.expected;
    }
}

TEST(CountMembers, EverySupportedLanguageAnswersWithItsOwnTable) {
    const QStringList own = torvelina::l10n::languagesWithOwnTable();
    for (const QString& code : AppLocalizations::supportedLocales()) {
        EXPECT_TRUE(own.contains(code)) << code.toStdString();
        const auto table = lookupAppLocalizations(code);
        // Stops the test on a failed lookup, because the next line reads value().
        ASSERT_TRUE(table.ok()) << code.toStdString();
        // Comparing the name with the requested code catches a lookup that quietly answers with
        // another language's table.
        EXPECT_EQ(table.value()->localeName(), code);
    }
}
