#pragma once
// The interface's two font families, "Cinzel" and "Montserrat", loaded from the font packages
// that scripts/setup installs beside the sources. When they are missing the names map onto
// fonts of the system, so every text still shows.

#include <QString>
#include <QStringList>

namespace torvelina {

class AppFonts {
public:
    AppFonts() = delete;

    // Loads the fonts once per process (later calls return the first outcome): searched from
    // the program's folder and the application library's folder upwards. Returns the families
    // that came from the packages.
    static QStringList ensureLoaded();

    // Loads the packages' files from one "@fontsource" folder; the families loaded.
    static QStringList loadFrom(const QString& fontsourceDir);

    // The "@fontsource" folder found from `startDir` upwards, or empty.
    static QString findFontsourceDir(const QString& startDir);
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
