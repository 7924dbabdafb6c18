#include "app/core/theme/app_fonts.h"

#include "app/core/logging/log.h"
#include "app/core/theme/packaged_fonts.h"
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

constexpr const char* kFontsourceBeside = "fonts/@fontsource";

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

// One registered font (its file, or its data when it was unpacked here), kept to make Qt drop the
// font engines it has cached (below).
struct FlushFont {
    QString path;
    QByteArray data;
};
FlushFont& cacheFlushFont() {
    static FlushFont font;
    return font;
}

// Qt caches a font engine together with its fallback faces and does not look at substitutions
// again, so a new order would reach only sizes not drawn yet. Adding and removing a font makes
// the font database drop every cached engine.
void dropCachedFontEngines() {
    const FlushFont& font = cacheFlushFont();
    if (font.path.isEmpty() && font.data.isEmpty()) return;
    const int id = font.path.isEmpty() ? QFontDatabase::addApplicationFontFromData(font.data)
                                       : QFontDatabase::addApplicationFont(font.path);
    if (id >= 0) QFontDatabase::removeApplicationFont(id);
}

// Whether the file is a plain font whose tables all lie inside it: one cut short (a full disk, a
// copy broken off) would register and then draw nothing.
bool wholeSfntFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12 + 16 * 64);
    return sfntTablesFit(head, file.size());
}

// Keeps the first font registered (its file, or its data when it was unpacked here) for
// dropCachedFontEngines.
void keepForFlush(const QString& path, const QByteArray& data) {
    FlushFont& font = cacheFlushFont();
    if (!font.path.isEmpty() || !font.data.isEmpty()) return;
    font.path = path;
    font.data = data;
}

// The face unpacked from the package's WOFF file here, renamed when it stands in; -1 when not.
int registerUnpacked(const QString& files, const QString& package, const QString& subset,
                     const QString& weight, const QString& standInFor) {
    const QByteArray font = packaged_fonts::unpackedFace(files, package, subset, weight, standInFor);
    if (font.isEmpty()) return -1;
    const int id = QFontDatabase::addApplicationFontFromData(font);
    if (id >= 0) keepForFlush({}, font);
    return id;
}

// Puts the installed script faces behind our families in the order for `languageCode`; whether
// the order changed.
bool orderScriptFaces(const QString& languageCode) {
    static const QStringList allFaces = AppFonts::scriptFaces(QString());
    const QStringList installed = QFontDatabase::families();
    QStringList faces;
    for (const QString& face : AppFonts::scriptFaces(languageCode))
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
    return changed;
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
    if (orderScriptFaces(languageCode)) dropCachedFontEngines();
}

QString AppFonts::findFontsourceDir(const QString& programDir) {
    if (programDir.isEmpty()) return {};
    const QString candidate = QDir(programDir).filePath(QString::fromLatin1(kFontsourceBeside));
    return QFileInfo(candidate).isDir() ? QDir(candidate).absolutePath() : QString();
}

int AppFonts::registerFace(const QString& fontsourceDir, const QString& package, const QString& subset,
                           const QString& weight, const QString& standInFor) {
    const QString files = packaged_fonts::filesDir(fontsourceDir, package);
    // The build's plain font is registered by its path: Qt reads it from the file as it needs it.
    // One that does not load, or not under the name expected, gives way to the WOFF file.
    const QString unpacked = QDir(files).filePath(packaged_fonts::sfntFileName(package, subset, weight));
    if (wholeSfntFile(unpacked)) {
        const int id = QFontDatabase::addApplicationFont(unpacked);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            // A stand-in keeps its weight's name: "Montserrat cyrillic SemiBold".
            const QString standIn = packaged_fonts::standInFamily(standInFor, subset);
            if (!families.isEmpty() && (standInFor.isEmpty() || families.first() == standIn ||
                                        families.first().startsWith(standIn + QLatin1Char(' ')))) {
                keepForFlush(unpacked, {});
                return id;
            }
            QFontDatabase::removeApplicationFont(id);
        }
    }
    return registerUnpacked(files, package, subset, weight, standInFor);
}

QStringList AppFonts::loadFrom(const QString& fontsourceDir) {
    QStringList loaded;
    for (const packaged_fonts::TextFamily& files : packaged_fonts::textFamilies()) {
        const QString package = QString::fromLatin1(files.package);
        QStringList standIns;
        const QString family = packaged_fonts::makeFaces(
            files, [&](const QString& subset, const QString& weight, const QString& standInFor) {
                const int id = registerFace(fontsourceDir, package, subset, weight, standInFor);
                const QStringList families =
                    id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
                if (families.isEmpty()) return QString();
                if (!standInFor.isEmpty() && !standIns.contains(families.first()))
                    standIns << families.first();
                return families.first();
            });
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
        if (families.isEmpty())
            Log::warning(QStringLiteral("Fonts: none beside the program in %1; system fonts stand in")
                             .arg(QCoreApplication::applicationDirPath()));
        else
            Log::info(QStringLiteral("Fonts: %1 from %2").arg(families.join(QStringLiteral(", ")), dir));
        substituteMissing(families);
        // Registering a face above made Qt drop every cached engine, and nothing has drawn since.
        if (orderScriptFaces(QString()) && families.isEmpty()) dropCachedFontEngines();
        return families;
    }();
    return loaded;
}

}  // namespace torvelina
