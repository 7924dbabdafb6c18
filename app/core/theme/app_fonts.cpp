#include "app/core/theme/app_fonts.h"

#include "app/core/theme/woff_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include <dlfcn.h>

namespace torvelina {

namespace {

constexpr const char* kFontsourceTail = "third_party_fonts/node_modules/@fontsource";

struct FontFiles {
    const char* package;
    QStringList subsets;
    QStringList weights;
};

// The folder holding this library, so a program run from elsewhere still finds the packages.
QString libraryDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AppFonts::ensureLoaded), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// System families that stand in for ours; the first one present wins.
void substituteMissing(const QStringList& loaded) {
    const QStringList families = QFontDatabase::families();
    auto pick = [&](const QString& name, const QStringList& candidates) {
        if (loaded.contains(name) || families.contains(name)) return;
        QStringList present;
        for (const QString& c : candidates)
            if (families.contains(c)) present << c;
        if (!present.isEmpty()) QFont::insertSubstitutions(name, present);
    };
    pick(QStringLiteral("Cinzel"),
         {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("Noto Serif")});
    pick(QStringLiteral("Montserrat"),
         {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")});
    pick(QStringLiteral("Consolas"), {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                      QStringLiteral("Noto Sans Mono")});
}

// One loaded font file, kept to make Qt drop the font engines it has cached (below).
QByteArray& cacheFlushFont() {
    static QByteArray font;
    return font;
}

// Qt caches a font engine together with its fallback faces and does not look at substitutions
// again, so a new order would reach only sizes not drawn yet. Adding and removing a font makes
// the font database drop every cached engine.
void dropCachedFontEngines() {
    const QByteArray& font = cacheFlushFont();
    if (font.isEmpty()) return;
    const int id = QFontDatabase::addApplicationFontFromData(font);
    if (id >= 0) QFontDatabase::removeApplicationFont(id);
}

}  // namespace

QStringList AppFonts::scriptFaces(const QString& languageCode) {
    QStringList cjk{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK JP"),
                    QStringLiteral("Noto Sans CJK KR")};
    if (languageCode == QLatin1String("ja")) cjk.move(1, 0);
    if (languageCode == QLatin1String("ko")) cjk.move(2, 0);
    return QStringList{QStringLiteral("Noto Sans Armenian")} + cjk;
}

void AppFonts::useLanguage(const QString& languageCode) {
    static const QStringList allFaces = scriptFaces(QString());
    const QStringList installed = QFontDatabase::families();
    QStringList faces;
    for (const QString& face : scriptFaces(languageCode))
        if (installed.contains(face)) faces << face;
    bool changed = false;
    for (const QString& family : {QStringLiteral("Cinzel"), QStringLiteral("Montserrat")}) {
        QStringList chain;
        for (const QString& face : QFont::substitutes(family))
            if (!allFaces.contains(face, Qt::CaseInsensitive)) chain << face;
        // A family that is neither installed nor stood in for would be drawn in the first
        // script face, Latin included: leave it to the system's choice.
        if (chain.isEmpty() && !installed.contains(family)) continue;
        chain += faces;
        if (QFont::substitutes(family)
                .join(QLatin1Char(','))
                .compare(chain.join(QLatin1Char(',')), Qt::CaseInsensitive) == 0)
            continue;
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, chain);
        changed = true;
    }
    if (changed) dropCachedFontEngines();
}

QString AppFonts::findFontsourceDir(const QString& startDir) {
    if (startDir.isEmpty()) return {};
    QDir dir(startDir);
    for (int depth = 0; depth < 8; ++depth) {
        const QString candidate = dir.filePath(QString::fromLatin1(kFontsourceTail));
        if (QFileInfo(candidate).isDir()) return QDir(candidate).absolutePath();
        if (!dir.cdUp()) break;
    }
    return {};
}

QStringList AppFonts::loadFrom(const QString& fontsourceDir) {
    // The packages split each family by script. The first subset keeps the family's name;
    // the others get names of their own and stand in for the glyphs it lacks.
    const FontFiles wanted[] = {
        {"cinzel",
         {QStringLiteral("latin"), QStringLiteral("latin-ext")},
         {QStringLiteral("400"), QStringLiteral("700")}},
        {"montserrat",
         {QStringLiteral("latin"), QStringLiteral("cyrillic"), QStringLiteral("latin-ext"),
          QStringLiteral("cyrillic-ext")},
         {QStringLiteral("400"), QStringLiteral("600"), QStringLiteral("700")}},
    };
    QStringList loaded;
    for (const FontFiles& files : wanted) {
        const QDir dir(
            QDir(fontsourceDir).filePath(QString::fromLatin1(files.package) + QStringLiteral("/files")));
        QString family;
        QStringList standIns;
        for (const QString& subset : files.subsets) {
            const bool primary = subset == files.subsets.first();
            for (const QString& weight : files.weights) {
                QFile file(dir.filePath(QStringLiteral("%1-%2-%3-normal.woff")
                                            .arg(QString::fromLatin1(files.package), subset, weight)));
                if (!file.open(QIODevice::ReadOnly)) continue;
                QByteArray font = sfntFromWoff(file.readAll());
                if (font.isEmpty()) continue;
                QString name;
                if (!primary) {
                    if (family.isEmpty()) break;  // nothing to stand in for
                    name = family + QLatin1Char(' ') + subset;
                    font = withFamilyName(font, family, name);
                    if (font.isEmpty()) continue;
                }
                const int id = QFontDatabase::addApplicationFontFromData(font);
                if (id < 0) continue;
                if (cacheFlushFont().isEmpty()) cacheFlushFont() = font;
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (families.isEmpty()) continue;
                if (primary && family.isEmpty()) family = families.first();
                if (!primary && !standIns.contains(families.first())) standIns << families.first();
            }
        }
        if (family.isEmpty()) continue;
        loaded << family;
        if (!standIns.isEmpty()) QFont::insertSubstitutions(family, standIns);
    }
    return loaded;
}

QString AppFonts::fontsourceDir() {
    QString dir = findFontsourceDir(QCoreApplication::applicationDirPath());
    if (dir.isEmpty()) dir = findFontsourceDir(libraryDir());
    return dir;
}

QStringList AppFonts::ensureLoaded() {
    static const QStringList loaded = [] {
        const QString dir = fontsourceDir();
        QStringList families = dir.isEmpty() ? QStringList{} : loadFrom(dir);
        substituteMissing(families);
        useLanguage(QString());
        return families;
    }();
    return loaded;
}

}  // namespace torvelina
