// Run by the build once the font packages' files lie beside the program: writes each WOFF face the
// interface uses as a plain font beside it, the stand-in subsets already under their own family
// names, so the program registers the files as they stand instead of unpacking them at every
// start. A file already holding the right bytes is left alone. Faces whose WOFF file is missing
// are skipped: the program goes without them as it would without the file.
//
//   unpack_fonts <the "@fontsource" folder>

#include "app/core/theme/packaged_fonts.h"
#include "app/core/theme/woff_font.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace torvelina;

namespace {

bool write(const QString& files, const QString& package, const QString& subset, const QString& weight,
           const QByteArray& font) {
    const QString path = QDir(files).filePath(packaged_fonts::sfntFileName(package, subset, weight));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == font) return true;
    existing.close();
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(font) == font.size() && out.commit()) return true;
    std::fprintf(stderr, "unpack_fonts: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: unpack_fonts <@fontsource folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool written = true;
    for (const packaged_fonts::TextFamily& family : packaged_fonts::textFamilies()) {
        const QString package = QString::fromLatin1(family.package);
        const QString files = packaged_fonts::filesDir(root, package);
        packaged_fonts::makeFaces(family, [&](const QString& subset, const QString& weight,
                                              const QString& standInFor) {
            const QByteArray font = packaged_fonts::unpackedFace(files, package, subset, weight, standInFor);
            if (font.isEmpty()) return QString();
            written = write(files, package, subset, weight, font) && written;
            return familyName(font);
        });
    }
    for (const QString& package : packaged_fonts::iconPackages()) {
        const QString files = packaged_fonts::filesDir(root, package);
        const QByteArray font =
            packaged_fonts::unpackedFace(files, package, QStringLiteral("latin"), QStringLiteral("400"));
        if (!font.isEmpty())
            written = write(files, package, QStringLiteral("latin"), QStringLiteral("400"), font) && written;
    }
    return written ? 0 : 1;
}
