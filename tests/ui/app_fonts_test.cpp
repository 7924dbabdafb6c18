/*
 * Tests how the packaged fonts are found, unpacked, named and registered, and which values the
 * dark theme carries. The font cases compare three views of the same face: the bytes unpacked here
 * from the WOFF file, the plain font file the build left beside it, and the family name Qt reports
 * after registration. Cases that read real fonts skip themselves when the packages are not
 * installed; the missing-package and theme cases run regardless. Qt's font database is shared by
 * the whole process, so a face registered directly by a test is removed again before the next one
 * is tried.
 */
#include "app/core/theme/app_fonts.h"
#include "app/core/theme/packaged_fonts.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/theme/woff_font.h"
#include "tests/support/build_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// The packages scripts/setup installed beside the sources, which the build copies beside the program.
bool packagesInstalled() {
    // One package folder stands for the whole set: if it exists but others are missing, the tests
    // fail instead of being skipped.
    return QFileInfo::exists(QString::fromStdString(testing_support::sourceFolder() +
                                                    "/third_party_fonts/node_modules/@fontsource/cinzel"));
}

TEST(AppFonts, MissingPackagesLoadNothing) {
    // Needs no packages: a place without fonts has to give empty results.
    EXPECT_TRUE(AppFonts::findFontsourceDir(QStringLiteral("/nonexistent/place")).isEmpty());
    EXPECT_TRUE(AppFonts::loadFrom(QStringLiteral("/nonexistent/place")).isEmpty());
    // These ten bytes begin with the WOFF signature but are shorter than a WOFF header, so
    // checking the signature alone would not be enough to reject them.
    EXPECT_TRUE(sfntFromWoff(QByteArray("wOFF short")).isEmpty());
    EXPECT_TRUE(sfntFromWoff(QByteArray()).isEmpty());
}

TEST(AppFonts, PackagesGiveBothFamiliesWithEveryScript) {
    if (!packagesInstalled()) GTEST_SKIP() << "font packages not installed";
    // Found beside the program (the tests lie beside it), wherever the build folder is.
    const QString dir = AppFonts::fontsourceDir();
    // The exact folder is compared because the sources hold a copy of the packages too, and fonts
    // found there could satisfy the checks below just as well.
    ASSERT_EQ(dir, QDir(QString::fromStdString(testing_support::buildFolder() + "/bin/fonts/@fontsource"))
                       .absolutePath());
    const QStringList loaded = AppFonts::ensureLoaded();
    EXPECT_TRUE(loaded.contains(QStringLiteral("Cinzel")));
    EXPECT_TRUE(loaded.contains(QStringLiteral("Montserrat")));
    // Cyrillic comes from a stand-in of its own under the family's name.
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("Montserrat"))
                    .contains(QStringLiteral("Montserrat cyrillic"), Qt::CaseInsensitive))
        << QFont::substitutes(QStringLiteral("Montserrat")).join(QLatin1Char(',')).toStdString() << " / "
        << loaded.join(QLatin1Char(',')).toStdString();

    QFile file(dir + QStringLiteral("/montserrat/files/montserrat-cyrillic-600-normal.woff"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sfnt = sfntFromWoff(file.readAll());
    ASSERT_FALSE(sfnt.isEmpty());
    // The new name ties the result to these bytes: a Montserrat installed on the machine could not
    // answer to `Probe`.
    const QRawFont raw(withFamilyName(sfnt, QStringLiteral("Montserrat"), QStringLiteral("Probe")), 12);
    ASSERT_TRUE(raw.isValid());
    // Only the start is compared, since a SemiBold face may keep its weight's name after the
    // family.
    EXPECT_TRUE(raw.familyName().startsWith(QStringLiteral("Probe")));
    EXPECT_TRUE(raw.supportsCharacter(QChar(0x0416)));  // Ж
}

// A missing file reads as empty, which cannot equal the text faces' expected bytes, as those are
// first asserted to be non-empty.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AppFonts, TheBuildUnpacksEveryFaceAsTheProgramWould) {
    if (!packagesInstalled()) GTEST_SKIP() << "font packages not installed";
    const QString dir = AppFonts::fontsourceDir();
    int faces = 0;
    for (const packaged_fonts::TextFamily& family : packaged_fonts::textFamilies()) {
        const QString package = QString::fromLatin1(family.package);
        const QString files = packaged_fonts::filesDir(dir, package);
        const QString name = familyName(
            packaged_fonts::unpackedFace(files, package, family.subsets.first(), family.weights.first(), {}));
        ASSERT_FALSE(name.isEmpty()) << family.package;
        for (const QString& subset : family.subsets) {
            for (const QString& weight : family.weights) {
                // An empty name leaves the face as it is. The first subset thus keeps the family
                // name, while another gets one of its own, like the `Montserrat cyrillic` expected
                // above.
                const QString standInFor = subset == family.subsets.first() ? QString() : name;
                const QByteArray expected =
                    packaged_fonts::unpackedFace(files, package, subset, weight, standInFor);
                ASSERT_FALSE(expected.isEmpty())
                    << packaged_fonts::woffFileName(package, subset, weight).toStdString();
                EXPECT_EQ(
                    readAll(QDir(files).filePath(packaged_fonts::sfntFileName(package, subset, weight))),
                    expected)
                    << packaged_fonts::sfntFileName(package, subset, weight).toStdString();
                ++faces;
            }
        }
    }
    // Guards the loops themselves: with an empty or shortened table they would pass without
    // comparing enough. Adding a family, subset or weight changes this number.
    EXPECT_EQ(faces, 16);
    // An icon package is checked through its latin 400 face alone, under its own name and outside
    // the count above.
    for (const QString& package : packaged_fonts::iconPackages()) {
        const QString files = packaged_fonts::filesDir(dir, package);
        EXPECT_EQ(readAll(QDir(files).filePath(packaged_fonts::sfntFileName(package, "latin", "400"))),
                  packaged_fonts::unpackedFace(files, package, "latin", "400", {}))
            << package.toStdString();
    }
}

// A plain font beside the WOFF file that is broken, or names another family than the one the face
// stands in under, gives way to the WOFF file: the face is still there, under the name it gets
// when unpacked here.
TEST(AppFonts, ABrokenOrForeignUnpackedFileGivesWayToTheWoffFile) {
    if (!packagesInstalled()) GTEST_SKIP() << "font packages not installed";
    const QString from = packaged_fonts::filesDir(AppFonts::fontsourceDir(), "montserrat");
    const QString woff = packaged_fonts::woffFileName("montserrat", "cyrillic", "600");
    const QString ttf = packaged_fonts::sfntFileName("montserrat", "cyrillic", "600");
    const QByteArray unrenamed = packaged_fonts::unpackedFace(from, "montserrat", "cyrillic", "600", {});
    // The family the face comes under when unpacked here (the SemiBold face keeps its weight's
    // name behind the stand-in's).
    const QByteArray renamed =
        packaged_fonts::unpackedFace(from, "montserrat", "cyrillic", "600", "Montserrat");
    // Registered only to learn the name Qt gives the properly renamed face, then removed so that
    // it is not present while the cases run. If registration fails, the name is empty and the
    // assertion below stops the test.
    const int reference = QFontDatabase::addApplicationFontFromData(renamed);
    const QString wanted = QFontDatabase::applicationFontFamilies(reference).value(0);
    QFontDatabase::removeApplicationFont(reference);
    ASSERT_TRUE(wanted.startsWith(QStringLiteral("Montserrat cyrillic"))) << wanted.toStdString();
    struct Case {
        const char* what;
        QByteArray unpacked;
    };
    // Every case must end in the same family name, whether the plain file is used or passed over.
    // The shortened file keeps its beginning, so its damage shows only towards the end. The
    // `cyrillic-ext` name begins with `Montserrat cyrillic`, so a bare prefix comparison would
    // wrongly accept it. Empty bytes mean that no plain file is written.
    const Case cases[] = {
        {"as the build writes it", renamed},
        {"broken", QByteArray("not a font at all")},
        {"cut short", renamed.left(renamed.size() - 100)},
        {"named for its family, not its stand-in", unrenamed},
        {"named for another subset", withFamilyName(unrenamed, "Montserrat", "Montserrat cyrillic-ext")},
        {"missing", QByteArray()}};
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the plain file of one from being found by the next;
        // the WOFF file is copied in each time as the one to fall back on.
        QTemporaryDir root;
        const QString files = packaged_fonts::filesDir(root.path(), "montserrat");
        ASSERT_TRUE(QDir().mkpath(files));
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(woff), QDir(files).filePath(woff)));
        if (!c.unpacked.isEmpty()) {
            // The file closes at the end of this block, which puts its bytes on disk before
            // `registerFace` looks for them.
            QFile out(QDir(files).filePath(ttf));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.unpacked);
        }
        const int id = AppFonts::registerFace(root.path(), "montserrat", "cyrillic", "600", "Montserrat");
        ASSERT_GE(id, 0) << c.what;
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(id).value(0), wanted) << c.what;
        // Removed so that the next case is judged by its own registration.
        QFontDatabase::removeApplicationFont(id);
    }
}

TEST(AppFonts, FamilyNameOfAFont) {
    if (!packagesInstalled()) GTEST_SKIP() << "font packages not installed";
    const QString files = packaged_fonts::filesDir(AppFonts::fontsourceDir(), "montserrat");
    const QByteArray regular = packaged_fonts::unpackedFace(files, "montserrat", "latin", "400", {});
    const QByteArray semiBold = packaged_fonts::unpackedFace(files, "montserrat", "latin", "600", {});
    EXPECT_EQ(familyName(regular), QStringLiteral("Montserrat"));
    // This face names no typographic family; its family name carries the weight.
    EXPECT_EQ(familyName(semiBold), QStringLiteral("Montserrat SemiBold"));
    EXPECT_EQ(familyName(withFamilyName(regular, "Montserrat", "Montserrat latin-ext")),
              QStringLiteral("Montserrat latin-ext"));
    // Bytes that are no font give an empty name.
    EXPECT_TRUE(familyName(QByteArray("no font")).isEmpty());
}

// Compares names, sizes and colours as values, so it needs no font packages.
TEST(TorvelinaTheme, ColoursStylesAndSheet) {
    const ThemeData theme = TorvelinaTheme::darkTheme();
    // The colours are written as alpha, red, green, blue; the leading FF makes them opaque.
    EXPECT_EQ(theme.palette.color(QPalette::Window), QColor::fromRgba(0xFF0A0A0A));
    EXPECT_EQ(theme.palette.color(QPalette::Highlight), QColor::fromRgba(0xFFDAA520));
    EXPECT_EQ(theme.displayLarge.family, QStringLiteral("Cinzel"));
    EXPECT_DOUBLE_EQ(theme.displayLarge.pixelSize, 36);
    EXPECT_EQ(theme.labelMedium.weight, QFont::DemiBold);
    EXPECT_EQ(theme.bodySmall.color, QColor::fromRgba(0xFFB8B8B8));
    // The whole style is compared, so changing either of the two alone breaks this.
    EXPECT_EQ(theme.titleStyle, theme.displaySmall);
    EXPECT_EQ(theme.bodyMedium.font(1.1).pixelSize(), 15);
    const QString sheet = theme.styleSheet(1.0);
    EXPECT_TRUE(sheet.contains(QStringLiteral("border-radius: 20px")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("font-size: 36px")));
    // 36 px times 1.1 is 39.6, which the sheet must round to 40; dropping the fraction would give
    // 39.
    EXPECT_TRUE(theme.styleSheet(1.1).contains(QStringLiteral("font-size: 40px")));
}

}  // namespace
}  // namespace torvelina
