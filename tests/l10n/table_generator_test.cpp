// The table generator refuses tables that do not fit the key list.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const char* const kKeys =
    "get title\n"
    "fmt pair text int\n"
    "fmt downloading text?\n"
    "plural songs\n"
    "alias heading title\n";

struct GeneratorRun {
    int exitCode;
    QString errors;
    QString englishSource;  // the generated table, when generation succeeded
};

GeneratorRun generate(const QByteArray& englishJson) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QFile keys(dir.filePath("app_localizations.keys"));
    EXPECT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write(kKeys);
    keys.close();
    QFile table(dir.filePath("app_localizations_en.json"));
    EXPECT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(englishJson);
    table.close();
    QProcess process;
    process.start(QStringLiteral("python3"),
                  {QStringLiteral(TORVELINA_SOURCE_DIR "/app/l10n/generate_tables.py"), keys.fileName(),
                   dir.filePath("out"), table.fileName()});
    EXPECT_TRUE(process.waitForFinished(60000));
    QFile source(dir.filePath("out/app_localizations_en.cpp"));
    const QString generated =
        source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError()), generated};
}

const char* const kGood = R"({"title": "Title", "pair": "{2} of {1}", "downloading": "Downloading…",)"
                          R"( "songs": {"one": "{1} song", "other": "{1} songs"}})";

}  // namespace

TEST(TableGenerator, AcceptsATableThatFitsTheKeys) {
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
        EXPECT_NE(run.exitCode, 0) << c.message;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message)))
            << c.message << " / " << run.errors.toStdString();
    }
}
