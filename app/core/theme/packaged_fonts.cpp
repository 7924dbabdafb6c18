#include "app/core/theme/packaged_fonts.h"

#include "app/core/theme/woff_font.h"

#include <QDir>
#include <QFile>

namespace torvelina::packaged_fonts {

// The order of the subsets matters, since makeFaces() treats the first as the one that names the
// family. Montserrat's four subsets and three weights make 12 faces.
const QList<TextFamily>& textFamilies() {
    static const QList<TextFamily> families{
        {"cinzel",
         {QStringLiteral("latin"), QStringLiteral("latin-ext")},
         {QStringLiteral("400"), QStringLiteral("700")}},
        {"montserrat",
         {QStringLiteral("latin"), QStringLiteral("cyrillic"), QStringLiteral("latin-ext"),
          QStringLiteral("cyrillic-ext")},
         {QStringLiteral("400"), QStringLiteral("600"), QStringLiteral("700")}},
    };
    return families;
}

QString makeFaces(const TextFamily& family,
                  const std::function<QString(const QString& subset, const QString& weight,
                                              const QString& standInFor)>& face) {
    QString name;
    for (const QString& subset : family.subsets) {
        const bool primary = subset == family.subsets.first();
        // Stops the whole walk, as every later subset would need the missing name too.
        if (!primary && name.isEmpty()) break;  // nothing to stand in for
        for (const QString& weight : family.weights) {
            const QString cameUnder = face(subset, weight, primary ? QString() : name);
            // The first success fixes the name: if weight 400 fails and 700 loads, the name comes
            // from 700.
            if (primary && name.isEmpty()) name = cameUnder;
        }
    }
    return name;
}

// Callers pick by position, outlined at 0 and round at 1, so keep this order.
QStringList iconPackages() {
    return {QStringLiteral("material-icons-outlined"), QStringLiteral("material-icons-round")};
}

QString woffFileName(const QString& package, const QString& subset, const QString& weight) {
    return QStringLiteral("%1-%2-%3-normal.woff").arg(package, subset, weight);
}

QString sfntFileName(const QString& package, const QString& subset, const QString& weight) {
    return QStringLiteral("%1-%2-%3-normal.ttf").arg(package, subset, weight);
}

QString filesDir(const QString& fontsourceDir, const QString& package) {
    return QDir(fontsourceDir).filePath(package + QStringLiteral("/files"));
}

QString standInFamily(const QString& family, const QString& subset) {
    return family + QLatin1Char(' ') + subset;
}

QByteArray unpackedFace(const QString& files, const QString& package, const QString& subset,
                        const QString& weight, const QString& standInFor) {
    QFile file(QDir(files).filePath(woffFileName(package, subset, weight)));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray font = sfntFromWoff(file.readAll());
    // An empty result means failure, and a first-subset face keeps the name stored in its font.
    if (font.isEmpty() || standInFor.isEmpty()) return font;
    return withFamilyName(font, standInFor, standInFamily(standInFor, subset));
}

}  // namespace torvelina::packaged_fonts
