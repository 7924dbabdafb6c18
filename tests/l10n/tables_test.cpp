// What every table must hold: every member answered, the texts the tables share, and texts
// built from arguments in one pass.

#include "app/l10n/app_localizations_catalog.h"
#include "app/l10n/app_localizations_registry.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

#include <set>

using torvelina::l10n::allMemberTexts;
using torvelina::l10n::AppLocalizationsPtr;
using torvelina::l10n::MemberKind;
using torvelina::l10n::MemberText;

namespace {

// Returns an owning pointer. In allMemberTexts(*table(code)) it lasts only until the end of that
// statement, so tests that call members later keep it in a variable.
AppLocalizationsPtr table(const QByteArray& code) {
    return lookupAppLocalizations(QString::fromLatin1(code)).value();
}

// Takes the first entry with the name. A misspelt or removed name fails the test but does not stop
// it, and the empty string returned may cause a second failure.
QString textOf(const std::vector<MemberText>& texts, const char* name) {
    for (const MemberText& t : texts) {
        if (t.name == QLatin1String(name)) return t.text;
    }
    ADD_FAILURE() << "no member " << name;
    return {};
}

// Every language with a table of its own (English and Russian now, the rest as they come).
std::vector<QByteArray> ownTables() {
    // The codes are kept as QByteArray so that they compare with literals and print straight into
    // failure messages.
    std::vector<QByteArray> codes;
    for (const QString& code : torvelina::l10n::languagesWithOwnTable()) codes.push_back(code.toLatin1());
    return codes;
}

// These two languages open a bracket with the wide character U+FF08, which brings its own spacing,
// so the suffix checks treat them apart.
bool writesFullWidthParenthesis(const QByteArray& code) { return code == "ja" || code == "zh"; }

}  // namespace

TEST(Tables, EveryMemberAnswersWithANonEmptyText) {
    for (const QByteArray& code : ownTables()) {
        const auto texts = allMemberTexts(*table(code));
        // A member can be listed several times with different counts, so the names are collected
        // in a set and counted once each.
        std::set<QString> names;
        for (const MemberText& t : texts) {
            names.insert(t.name);
            EXPECT_FALSE(t.text.isEmpty())
                << code.constData() << " " << t.name.toStdString() << " " << t.count;
            // A "{1}" still in the text would mean that an argument was never filled in.
            EXPECT_FALSE(t.text.contains(QStringLiteral("{1}")))
                << code.constData() << " " << t.name.toStdString();
        }
        // 994 members plus 15 aliases make 1009 names. The 15 are the pairs compared in
        // AliasesRepeatTheirMembersText, so a new alias changes both places, and a new member
        // changes both numbers here.
        EXPECT_EQ(names.size(), 994u + 15u) << code.constData();
        EXPECT_EQ(AppLocalizations::kMemberCount, 994);
    }
}

TEST(Tables, LanguageNamesAndTitleAreTheSameInEveryTable) {
    const auto en = allMemberTexts(*table("en"));
    const auto ru = allMemberTexts(*table("ru"));
    // Each table is compared with English on the title and four of the language names. Together
    // with the full comparison of English and Russian below, this catches a name that was
    // translated by mistake.
    for (const QByteArray& code : ownTables()) {
        const auto texts = allMemberTexts(*table(code));
        for (const char* name :
             {"appTitle", "russianLanguage", "polishLanguage", "moldavianLanguage", "chineseLanguage"}) {
            EXPECT_EQ(textOf(texts, name), textOf(en, name)) << code.constData() << " " << name;
        }
        // The label for the system language is the opposite case: every other table must have its
        // own word for it.
        if (code != "en") {
            EXPECT_NE(textOf(texts, "systemLanguage"), textOf(en, "systemLanguage")) << code.constData();
        }
    }
    // The title and all 18 language names, compared between English and Russian only.
    const char* shared[] = {
        "appTitle",           "russianLanguage",    "englishLanguage",  "kazakhLanguage",
        "belarusianLanguage", "uzbekLanguage",      "armenianLanguage", "moldavianLanguage",
        "spanishLanguage",    "portugueseLanguage", "germanLanguage",   "turkishLanguage",
        "chineseLanguage",    "japaneseLanguage",   "frenchLanguage",   "ukrainianLanguage",
        "koreanLanguage",     "italianLanguage",    "polishLanguage"};
    for (const char* name : shared) EXPECT_EQ(textOf(en, name), textOf(ru, name)) << name;
    EXPECT_EQ(textOf(ru, "appTitle"), QStringLiteral("Torvelina Audio"));
    EXPECT_EQ(textOf(ru, "russianLanguage"), QString::fromUtf8("Русский"));
    // The mark after the O is U+02BB, a letter of the Uzbek alphabet. An ordinary apostrophe looks
    // much the same but would fail here.
    EXPECT_EQ(textOf(ru, "uzbekLanguage"), QString::fromUtf8("O\u02BBzbekcha"));
    EXPECT_NE(textOf(en, "systemLanguage"), textOf(ru, "systemLanguage"));
}

TEST(Tables, ElevenMembersKeepTheEnglishTextOutsideRussian) {
    const auto en = allMemberTexts(*table("en"));
    for (const QByteArray& code : ownTables()) {
        if (code == "en") continue;
        const auto texts = allMemberTexts(*table(code));
        // These members are still in English in most tables. The test fixes that state on purpose,
        // so a translation added by accident or left half done shows up.
        for (const char* name :
             {"buttonRingTitle", "buttonRingGear", "buttonRingVinyl", "buttonRingNone", "shuffleModeTitle",
              "shuffleModeDeck", "shuffleModeDeckHint", "shuffleModeToss", "shuffleModeTossHint",
              "skinDescBench", "playlistEmpty"}) {
            // Russian translates all eleven, Belarusian only playlistEmpty. Translating one of
            // them in another table makes the test fail until this condition names the new case.
            const bool translated = code == "ru" || (code == "be" && QByteArray(name) == "playlistEmpty");
            if (translated) {
                EXPECT_NE(textOf(texts, name), textOf(en, name)) << code.constData() << " " << name;
            } else {
                EXPECT_EQ(textOf(texts, name), textOf(en, name)) << code.constData() << " " << name;
            }
        }
    }
}

TEST(Tables, OutsideEnglishTimerMinutesIsTheShortMinutesText) {
    for (const QByteArray& code : ownTables()) {
        if (code == "en") continue;
        const auto t = table(code);
        // In Russian these counts reach the forms for one, few, many and, with 21, one again, so a
        // difference in a single plural form is noticed. English is left out because its two texts
        // may differ.
        for (qint64 count : {1, 2, 5, 21})
            EXPECT_EQ(t->timerMinutes(count), t->minutesShort(count)) << code.constData();
    }
}

TEST(Tables, OnlyTheSixMembersHoldLineBreaks) {
    for (const QByteArray& code : ownTables()) {
        const auto texts = allMemberTexts(*table(code));
        for (const MemberText& t : texts) {
            // Any member outside this list must stay on one line. A new text with a line break has
            // to be added here and should get its own check of the layout below.
            const bool allowed = t.name == QLatin1String("backupRestoreConfirmBody") ||
                                 t.name == QLatin1String("errNoOutputDevice") ||
                                 t.name == QLatin1String("errStationNotResponding") ||
                                 t.name == QLatin1String("incomingFilesSkipped") ||
                                 t.name == QLatin1String("wLibraryEmptyHint") ||
                                 t.name == QLatin1String("wNoStations");
            if (!allowed) {
                EXPECT_FALSE(t.text.contains(QLatin1Char('\n')))
                    << code.constData() << " " << t.name.toStdString();
            }
        }
        const auto body = textOf(texts, "backupRestoreConfirmBody").split(QLatin1Char('\n'));
        // Four pieces mean exactly three line breaks. The assertion also guards the access to
        // body[2], which must be empty: a blank line separates the last piece from the two before
        // it.
        ASSERT_EQ(body.size(), 4) << code.constData();
        EXPECT_TRUE(body[2].isEmpty()) << code.constData();
        EXPECT_TRUE(textOf(texts, "errNoOutputDevice").endsWith(QLatin1Char('\n'))) << code.constData();
        // Some languages close the text with an empty line, so it ends with two breaks.
        const QString noDevice = textOf(texts, "errNoOutputDevice");
        // Two breaks are the normal case: one between the sentences and one at the end. A third is
        // accepted only when it directly follows the closing one. A blank line in the middle would
        // also count three but would not end in two breaks.
        EXPECT_TRUE(noDevice.count(QLatin1Char('\n')) == 2 ||
                    (noDevice.count(QLatin1Char('\n')) == 3 && noDevice.endsWith(QStringLiteral("\n\n"))))
            << code.constData();
        // "‹1›" is the sample value standing for the first argument, so the detail passed in must
        // come last and on a line of its own.
        EXPECT_TRUE(textOf(texts, "errStationNotResponding").endsWith(QString::fromUtf8("\n‹1›")))
            << code.constData();
        // Two pieces mean exactly one line break, here and in the next check.
        EXPECT_EQ(textOf(texts, "wLibraryEmptyHint").split(QLatin1Char('\n')).size(), 2) << code.constData();
        EXPECT_EQ(textOf(texts, "wNoStations").split(QLatin1Char('\n')).size(), 2) << code.constData();
    }
}

TEST(Tables, SharedSeparatorsAndJoiningSpaces) {
    // The bullet and the middle dot look alike but are different characters, each with a space on
    // both sides. The lists below say which member uses which, so swapping them in one table
    // fails.
    const QString bullet = QString::fromUtf8(" • ");
    const QString dot = QString::fromUtf8(" · ");
    for (const QByteArray& code : ownTables()) {
        const auto texts = allMemberTexts(*table(code));
        for (const char* name :
             {"artistTracksCount", "stableStreamReducedQuality", "stableStreamSaving", "tracksAndAlbums",
              "wActiveExclusive", "wRatesAnd", "wRatesRange", "wSharedMode"}) {
            EXPECT_TRUE(textOf(texts, name).contains(bullet)) << code.constData() << " " << name;
        }
        for (const char* name :
             {"artistDotTracks", "artistRadioSubtitleCount", "radarDeepCheckSubtitle",
              "radarQuickScanSubtitle", "scanSnapshot", "scanStatusBetweenPasses", "scanStatusFirstByte",
              "scanStatusIdle", "scanStatusQuality", "scanStoppedPrefix"}) {
            EXPECT_TRUE(textOf(texts, name).contains(dot)) << code.constData() << " " << name;
        }
        // Exactly one space leads these notes. A second would widen the gap, and none would glue
        // the note to the text before it.
        for (const char* name : {"badgeBurstNote", "badgeNoBurstNote"}) {
            const QString text = textOf(texts, name);
            EXPECT_TRUE(text.startsWith(QLatin1Char(' ')) && !text.startsWith(QStringLiteral("  ")))
                << code.constData() << " " << name;
        }
        const QString newSuffix = textOf(texts, "newTracksSuffix");
        const QString defaultSuffix = textOf(texts, "wDefaultSuffix");
        // In Japanese and Chinese the wide bracket comes first with no space. Elsewhere
        // newTracksSuffix starts with one space, as in " (-3 new)", and wDefaultSuffix with
        // exactly two.
        if (writesFullWidthParenthesis(code)) {
            EXPECT_TRUE(newSuffix.startsWith(QChar(0xFF08))) << code.constData();
            EXPECT_TRUE(defaultSuffix.startsWith(QChar(0xFF08))) << code.constData();
        } else {
            EXPECT_TRUE(newSuffix.startsWith(QLatin1Char(' ')) && newSuffix[1] != QLatin1Char(' '))
                << code.constData();
            EXPECT_TRUE(defaultSuffix.startsWith(QStringLiteral("  ")) &&
                        defaultSuffix[2] != QLatin1Char(' '))
                << code.constData();
        }
        // The separator closes this prefix, so whatever is joined to it needs no separator of its
        // own.
        EXPECT_TRUE(textOf(texts, "scanStoppedPrefix").endsWith(dot)) << code.constData();
    }
}

TEST(Tables, AliasesRepeatTheirMembersText) {
    for (const QByteArray& code : ownTables()) {
        const auto t = table(code);
        // An alias has no text of its own, so each pair must agree in every table. Several aliases
        // may share one member: stationNameLabel and alarmLabelHint both repeat cloudShelfName,
        // and navRadio and bottomNavRadio both repeat startupSectionRadio.
        EXPECT_EQ(t->wBitPerfectBadgeTitle(), t->wBitPerfectSection());
        // An alias with an argument is compared by passing the same argument to both members.
        EXPECT_EQ(t->liveReserve(QStringLiteral("2,5 с")), t->reserveSeconds(QStringLiteral("2,5 с")));
        EXPECT_EQ(t->intakeBuffering(), t->wLiveBuffering());
        EXPECT_EQ(t->intakeStalled(), t->wLiveStalled());
        EXPECT_EQ(t->stationNameLabel(), t->cloudShelfName());
        EXPECT_EQ(t->alarmLabelHint(), t->cloudShelfName());
        EXPECT_EQ(t->navRadio(), t->startupSectionRadio());
        EXPECT_EQ(t->navSleepTimer(), t->sleepTimer());
        EXPECT_EQ(t->alarmPageTitle(), t->navAlarm());
        EXPECT_EQ(t->alarmDefaultLabel(), t->navAlarm());
        EXPECT_EQ(t->settingsVolumeSchedule(), t->volumeScheduleTitle());
        EXPECT_EQ(t->radioSectionRussia(), t->countryRussia());
        EXPECT_EQ(t->playerScheduleButton(), t->navSchedule());
        EXPECT_EQ(t->bottomNavPlayer(), t->navPlayer());
        EXPECT_EQ(t->bottomNavRadio(), t->startupSectionRadio());
    }
}

TEST(Tables, BuiltTexts) {
    const auto en = table("en");
    const auto ru = table("ru");
    // The texts are built while the array is filled. That works here, unlike in the formatter
    // tests, because every call names its table instead of reading the language in force.
    struct Case {
        QString actual;
        const char* expected;
    };
    // Text arguments are inserted unchanged, so "1,2" keeps its comma even in English.
    // updateDownloading gives the same text for any version, because the tables leave that
    // argument out. The empty second argument of scanSnapshot leaves no stray separator: the
    // pieces "12:00", "", "быстро" and "5 из 9" join as "12:00 · быстро · 5 из 9". A negative
    // count is shown with its sign.
    const Case cases[] = {
        {en->addNTracks(5), "Add 5 tracks"},
        {en->thousandsShort(QStringLiteral("12")), "12K"},
        {en->millionsShort(QStringLiteral("1,2")), "1,2M"},
        {en->queuePositionInFolder(3, 12, 40), "3 of 12 / 40"},
        {en->albumTracksAddedTo(QStringLiteral("Blue"), 9, QStringLiteral("Road")),
         "Album “Blue”: 9 tracks added to “Road”"},
        {en->errNoOutputDevice(QStringLiteral("USB DAC")),
         "No output device: USB DAC.\nChoose another device in settings.\n"},
        {en->updateDownloading(QStringLiteral("1.2.0")), "Downloading: …"},
        {en->addedToPlaylistQuoted(QStringLiteral("Road")), "Added to \"Road\""},
        {en->newTracksSuffix(-3), " (-3 new)"},
        {en->clockMinSec(2, 5), "2 min 5 s"},
        {ru->updateDownloading(QString()), "Скачиваем: …"},
        {ru->updateDownloading(QStringLiteral("9.9")), "Скачиваем: …"},
        {ru->scanSnapshot(QStringLiteral("12:00"), QString(), QStringLiteral("быстро"),
                          QStringLiteral("5 из 9")),
         "Снимок 12:00 · быстро · 5 из 9"},
        {ru->errStationNotResponding(QStringLiteral("таймаут")), "Станция не отвечает.\nтаймаут"},
        {ru->albumTracksAddedTo(QStringLiteral("Blue"), 9, QStringLiteral("Road")),
         "Альбом «Blue»: добавлено 9 треков в «Road»"},
        {ru->wRatesRange(QStringLiteral("44,1"), QStringLiteral("192"), 24), "44,1 – 192 кГц • 24 бит"},
        {ru->addAlbumNamed(QVariant(2024)), "Добавить альбом «2024»"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.expected;
}

TEST(Tables, BuiltTextsInTheirLanguagesOrder) {
    struct Case {
        QString actual;
        const char* expected;
    };
    // Kept in variables because several rows use them; the other languages are looked up where
    // they are needed.
    const auto tr = table("tr");
    const auto fr = table("fr");
    // The arguments keep their meaning while the text moves them: queuePositionInFolder(3, 10,
    // 240) reads "10 içinde 3 / 240" in Turkish, with the 10 first. Turkish also writes the
    // percent sign before the number, so "%50" and "%100" must come out untouched although they
    // look like the markers of QString::arg.
    const Case cases[] = {
        // Turkish names the playlist before the count, and the folder's size before the position.
        {tr->albumTracksAddedTo(QStringLiteral("A"), 5, QStringLiteral("B")),
         "«A» albümü: «B» listesine 5 parça eklendi"},
        {tr->queuePositionInFolder(3, 10, 240), "10 içinde 3 / 240"},
        {tr->wDynamicEqIntensityHint(),
         "Dynamic EQ yoğunluğu: %50 özgün ayara karşılık gelir, %100 keskin tepeleri daha güçlü bastırır"},
        // French leaves an empty line before the technical text and spaces its high punctuation.
        {fr->errNoOutputDevice(QStringLiteral("X")),
         "Aucun périphérique de sortie : X.\nChoisissez un autre périphérique dans les réglages.\n\n"},
        {fr->errWithDetails(QStringLiteral("A"), QStringLiteral("B")), "A : B"},
        {table("pl")->addedTracksCount(1), "Dodano 1 utworów"},
        {table("ro")->wRatesRange(QStringLiteral("44,1"), QStringLiteral("192"), 24),
         "44,1 – 192 kHz • 24 biți"},
        {table("it")->moreLeft(3), "altri 3"},
        {table("es")->deletePresetQuestion(QStringLiteral("Rock")), "¿Eliminar el preset «Rock»?"},
        {table("pt")->updateDownloading(QStringLiteral("2.0")), "Baixando: …"},
        {table("de")->updateDownloading(QString()), "Wird geladen: …"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, QString::fromUtf8(c.expected)) << c.expected;
}

TEST(Tables, TextsThatQuoteAnotherMemberKeepItsText) {
    // Languages that quote a button or section by its very label (others inflect it).
    for (const char* code : {"en", "ru", "de", "es", "fr", "it", "pl", "pt", "ro", "tr"}) {
        // For these languages a changed label has to be carried into the sentences that quote it.
        // Renaming the hear button, for example, also means editing dnaPressHearOnlyIf and
        // dnaStep5Body.
        const auto t = table(code);
        // Stricter than the checks below: the approximate badge is the plain one with "≈ " in
        // front and nothing else.
        EXPECT_EQ(t->badgeTimedOutApprox(), QString::fromUtf8("≈ ") + t->badgeTimedOut()) << code;
        EXPECT_TRUE(t->addStationToMine().contains(t->radioSectionMine())) << code;
        EXPECT_TRUE(t->removeStationFromMine().contains(t->radioSectionMine())) << code;
        EXPECT_TRUE(t->dnaPressHearOnlyIf().contains(t->hear())) << code;
        EXPECT_TRUE(t->dnaStep5Body().contains(t->hear())) << code;
        EXPECT_TRUE(t->pressCreateToAdd().contains(t->create())) << code;
    }
}

TEST(Tables, ArgumentsAreInsertedAsTyped) {
    const auto en = table("en");
    // Arguments that look like placeholders must not be expanded. If the text were filled by one
    // replacement after another, the "{2}" given as the album name would itself turn into 9 and
    // read "Album “9”". Filling all places in one pass keeps it as typed.
    EXPECT_EQ(en->albumTracksAddedTo(QStringLiteral("{2}"), 9, QStringLiteral("%1")),
              QString::fromUtf8("Album “{2}”: 9 tracks added to “%1”"));
    EXPECT_EQ(en->errWithDetails(QStringLiteral("%2"), QStringLiteral("{1}")), QStringLiteral("%2: {1}"));
    // The same with four arguments, each naming another position or a QString::arg marker,
    // including "%L1", its form for localized numbers.
    EXPECT_EQ(table("ru")->scanSnapshot(QStringLiteral("{4}"), QStringLiteral("{3}"), QStringLiteral("%L1"),
                                        QStringLiteral("{1}")),
              QString::fromUtf8("Снимок {4} · {3}%L1 · {1}"));
}

TEST(Tables, ZeroCrossfadeShowsNoDigit) {
    for (const QByteArray& code : ownTables()) {
        // With no crossfade the text has to say so in words, in every language; a plain number
        // with its unit, such as "0 s", would fail.
        EXPECT_FALSE(table(code)->crossfadeSeconds(0).contains(QLatin1Char('0'))) << code.constData();
    }
}
