#include "app/core/theme/app_fonts.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/theme/woff_font.h"
#include "tests/support/build_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// The packages scripts/setup installed beside the sources, which the build copies beside the program.
bool packagesInstalled() {
    return QFileInfo::exists(QString::fromStdString(testing_support::sourceFolder() +
                                                    "/third_party_fonts/node_modules/@fontsource/cinzel"));
}

TEST(AppFonts, MissingPackagesLoadNothing) {
    EXPECT_TRUE(AppFonts::findFontsourceDir(QStringLiteral("/nonexistent/place")).isEmpty());
    EXPECT_TRUE(AppFonts::loadFrom(QStringLiteral("/nonexistent/place")).isEmpty());
    EXPECT_TRUE(sfntFromWoff(QByteArray("wOFF short")).isEmpty());
    EXPECT_TRUE(sfntFromWoff(QByteArray()).isEmpty());
}

TEST(AppFonts, PackagesGiveBothFamiliesWithEveryScript) {
    if (!packagesInstalled()) GTEST_SKIP() << "font packages not installed";
    // Found beside the program (the tests lie beside it), wherever the build folder is.
    const QString dir = AppFonts::fontsourceDir();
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
    const QRawFont raw(withFamilyName(sfnt, QStringLiteral("Montserrat"), QStringLiteral("Probe")), 12);
    ASSERT_TRUE(raw.isValid());
    EXPECT_TRUE(raw.familyName().startsWith(QStringLiteral("Probe")));
    EXPECT_TRUE(raw.supportsCharacter(QChar(0x0416)));  // Ж
}

TEST(TorvelinaTheme, ColoursStylesAndSheet) {
    const ThemeData theme = TorvelinaTheme::darkTheme();
    EXPECT_EQ(theme.palette.color(QPalette::Window), QColor::fromRgba(0xFF0A0A0A));
    EXPECT_EQ(theme.palette.color(QPalette::Highlight), QColor::fromRgba(0xFFDAA520));
    EXPECT_EQ(theme.displayLarge.family, QStringLiteral("Cinzel"));
    EXPECT_DOUBLE_EQ(theme.displayLarge.pixelSize, 36);
    EXPECT_EQ(theme.labelMedium.weight, QFont::DemiBold);
    EXPECT_EQ(theme.bodySmall.color, QColor::fromRgba(0xFFB8B8B8));
    EXPECT_EQ(theme.titleStyle, theme.displaySmall);
    EXPECT_EQ(theme.bodyMedium.font(1.1).pixelSize(), 15);
    const QString sheet = theme.styleSheet(1.0);
    EXPECT_TRUE(sheet.contains(QStringLiteral("border-radius: 20px")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("font-size: 36px")));
    EXPECT_TRUE(theme.styleSheet(1.1).contains(QStringLiteral("font-size: 40px")));
}

}  // namespace
}  // namespace torvelina
