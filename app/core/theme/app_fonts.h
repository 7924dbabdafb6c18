#pragma once
// The interface's two font families, "Cinzel" and "Montserrat", loaded from the font packages
// that the build copies beside the program (and the installation installs there), in
// "fonts/@fontsource". When they are missing the names map onto fonts of the system, so every
// text still shows.

#include <QString>
#include <QStringList>

namespace torvelina {

class AppFonts {
public:
    AppFonts() = delete;

    // Loads the fonts once per process (later calls return the first outcome): looked for beside
    // the program, then beside the application library. Returns the families that came from the
    // packages.
    static QStringList ensureLoaded();

    // Loads the packages' files from one "@fontsource" folder; the families loaded.
    static QStringList loadFrom(const QString& fontsourceDir);

    // Registers one face of a package in the "@fontsource" folder: the plain font the build
    // unpacked beside the WOFF file, else the WOFF file unpacked here. A face standing in for
    // `standInFor` comes under its own name ("Montserrat cyrillic", "Montserrat cyrillic SemiBold").
    // Qt's id for it, or -1.
    static int registerFace(const QString& fontsourceDir, const QString& package, const QString& subset,
                            const QString& weight, const QString& standInFor = {});

    // The "@fontsource" folder beside a program in `programDir` ("fonts/@fontsource"), or empty.
    // Only that folder: a build or an installation never reaches into a source tree.
    static QString findFontsourceDir(const QString& programDir);
    // The "@fontsource" folder of this installation (from the program's folder, then the
    // application library's), or empty.
    static QString fontsourceDir();

    // The system faces that draw the scripts our families lack, in the order they are tried:
    // Armenian, then the CJK faces with the Han forms of `languageCode` ("ja", "ko", "zh" ...)
    // first, since one code point is drawn differently in Japanese, Korean and Chinese.
    static QStringList scriptFaces(const QString& languageCode);

    // Puts the installed script faces behind "Cinzel", "Montserrat" and their stand-ins, ordered
    // for the language in force. Texts drawn after the call use the new order.
    static void useLanguage(const QString& languageCode);
};

}  // namespace torvelina
