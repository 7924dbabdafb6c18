// The table generator refuses tables that do not fit the key list.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "tests/support/build_folders.h"

namespace {

// A small key list with one key of each kind: a plain text, a text with two arguments, one whose
// argument is optional (marked "?"), a plural and an alias. The alias takes its text from title,
// so the JSON tables below have no entry for heading.
const char* const kKeys =
    "get title\n"
    "fmt pair text int\n"
    "fmt downloading text?\n"
    "plural songs\n"
    "alias heading title\n";

// What one run of the generator leaves behind, copied out before its temporary folder is deleted.
struct GeneratorRun {
    int exitCode;
    QString errors;
    QString englishSource;  // the generated table, when generation succeeded
};

// Returns the full path for the generator's command line. The file object closes on return, so the
// content is on disk before the generator starts. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}

// Runs the generator on the English table and, when given, one more table of `code`.
GeneratorRun generate(const QByteArray& englishJson, const char* code = nullptr,
                      const QByteArray& otherJson = {}) {
    // The folder and everything in it vanish when this function returns, so the generated source
    // has to be read before then.
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    // The order matters to the script: key list, output folder, English table, then any further
    // table.
    QStringList arguments{
        QString::fromStdString(testing_support::sourceFolder() + "/app/l10n/generate_tables.py"),
        writeFile(dir, QStringLiteral("app_localizations.keys"), kKeys), dir.filePath("out"),
        writeFile(dir, QStringLiteral("app_localizations_en.json"), englishJson)};
    if (code) {
        // The language code reaches the generator only through this file name, and the plural
        // checks depend on it.
        arguments << writeFile(dir, QStringLiteral("app_localizations_%1.json").arg(QLatin1String(code)),
                               otherJson);
    }
    QProcess process;
    process.start(QStringLiteral("python3"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // A refused table leaves no source to open, and englishSource then stays empty.
    QFile source(dir.filePath("out/app_localizations_en.cpp"));
    const QString generated =
        source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()), generated};
}

// A table that passes while using the allowed freedoms: pair shows its second argument first, and
// downloading leaves out its optional one.
const char* const kGood = R"({"title": "Title", "pair": "{2} of {1}", "downloading": "Downloading…",)"
                          R"( "songs": {"one": "{1} song", "other": "{1} songs"}})";

}  // namespace

TEST(TableGenerator, AcceptsATableThatFitsTheKeys) {
    // With the code left out, the generator gets the English table alone.
    const GeneratorRun run = generate(kGood);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A language may put the second argument first; the member still takes them in its order.
    EXPECT_TRUE(run.englishSource.contains(
        QStringLiteral("joinPieces({argumentText(a2), QStringView(u\" of \"), QStringView(a1)})")))
        << run.englishSource.toStdString();
    // The argument a table may leave out is left unnamed, so nothing warns about it.
    EXPECT_TRUE(run.englishSource.contains(QStringLiteral("downloading(const QString&) const")));
}

TEST(TableGenerator, RefusesWhatDoesNotFit) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row breaks one rule and is otherwise acceptable, so the message shows that this very
    // rule was applied. For example, title takes no arguments, so {1} lies beyond its 0, while {3}
    // lies beyond the two of pair. A required argument must appear exactly once, and a plural
    // needs its "other" form with the count in it. The repeated title has to be caught while
    // reading, since Python's json module by default keeps only the last value.
    const Case cases[] = {
        {R"({"title": "T", "pair": "{1}{2}", "downloading": "D"})", "missing key songs"},
        {R"({"title": "T", "pair": "{1}{2}", "downloading": "D", "songs": {"other": "{1}"}, "extra": "x"})",
         "unknown key extra"},
        {R"({"title": "T", "pair": "{1}{3}", "downloading": "D", "songs": {"other": "{1}"}})",
         "placeholder {3} beyond"},
        {R"({"title": "T {1}", "pair": "{1}{2}", "downloading": "D", "songs": {"other": "{1}"}})",
         "placeholder {1} beyond the 0"},
        {R"({"title": "T", "pair": "{1}{2}{1}", "downloading": "D", "songs": {"other": "{1}"}})",
         "argument {1} used twice"},
        {R"({"title": "T", "pair": "{2}", "downloading": "D", "songs": {"other": "{1}"}})",
         "argument {1} is not used"},
        {R"({"title": "T", "pair": "{1}{2}", "downloading": "D", "songs": {"one": "{1} song"}})",
         "plural without its other form"},
        {R"({"title": "T", "pair": "{1}{2}", "downloading": "D", "songs": {"other": "songs"}})",
         "does not show the count"},
        {R"({"title": "", "pair": "{1}{2}", "downloading": "D", "songs": {"other": "{1}"}})", "empty"},
        {R"({"title": "T", "title": "U", "pair": "{1}{2}", "downloading": "D", "songs": {"other": "{1}"}})",
         "appears twice"},
    };
    for (const Case& c : cases) {
        const GeneratorRun run = generate(c.json);
        // A non-zero exit alone could also come from a script that failed to start or crashed, so
        // the message is checked as well.
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message)))
            << c.message << " / " << run.errors.toStdString();
    }
}

// Here English has "{2} of {1}" and German "{1} von {2}". The two show the same arguments, and
// their order is free.
TEST(TableGenerator, AnotherTableShowsTheEnglishArgumentsInItsOwnOrder) {
    const GeneratorRun run = generate(kGood, "de",
                                      R"({"title": "Titel", "pair": "{1} von {2}", "downloading": "Lädt…",)"
                                      R"( "songs": {"one": "{1} Lied", "other": "{1} Lieder"}})");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

TEST(TableGenerator, RefusesAnotherTableThatShowsOtherArgumentsOrForeignPluralCategories) {
    // The English zero form, "None", carries no count. This table is itself acceptable, as the
    // Polish run at the end shows, so the refusals in the loop come from the second table.
    const char* const kEnglish = R"({"title": "Title", "pair": "{1} of {2}", "downloading": "Downloading…",)"
                                 R"( "songs": {"zero": "None", "one": "{1} song", "other": "{1} songs"}})";
    struct Case {
        const char* code;
        const char* json;
        const char* message;
    };
    // Plural forms are checked against the language's own categories. "zero" is let through for
    // German although German has no such category, but it must not show the count. "few" is
    // refused for German, and "one" for Japanese.
    const Case cases[] = {
        // The English table leaves the optional argument out, so every table does.
        {"de", R"({"title": "T", "pair": "{1}{2}", "downloading": "Lädt {1}", "songs": {"other": "{1}"}})",
         "downloading: shows the arguments {1} where the English table shows {}"},
        {"de",
         R"({"title": "T", "pair": "{1}{2}", "downloading": "D", "songs": {"zero": "{1}", "other": "{1}"}})",
         "the zero form shows the count"},
        // German knows one and other only; Japanese only other.
        {"de",
         R"({"title": "T", "pair": "{1}{2}", "downloading": "D", "songs": {"few": "{1}", "other": "{1}"}})",
         "\"de\" has no plural category few (it has one, other)"},
        {"ja",
         R"({"title": "T", "pair": "{1}{2}", "downloading": "D", "songs": {"one": "{1}", "other": "{1}"}})",
         "\"ja\" has no plural category one (it has other)"},
    };
    for (const Case& c : cases) {
        const GeneratorRun run = generate(kEnglish, c.code, c.json);
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message)))
            << c.message << " / " << run.errors.toStdString();
    }
    // Polish has few and many; the explicit zero form is allowed in every language.
    const GeneratorRun polish =
        generate(kEnglish, "pl",
                 R"({"title": "T", "pair": "{2} z {1}", "downloading": "D",)"
                 R"( "songs": {"zero": "Brak", "one": "{1}", "few": "{1}", "many": "{1}", "other": "{1}"}})");
    // This run swaps the arguments of pair and leaves the count out of the zero form only, both of
    // which are allowed.
    EXPECT_EQ(polish.exitCode, 0) << polish.errors.toStdString();
}
