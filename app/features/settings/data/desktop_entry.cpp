/*
 * Builds the text of the desktop entry that offers the program for audio files. desktopEntryText
 * fills one template with the icon name, the program path and the type list. The path goes in
 * twice: through desktopExecArgument for Exec, where quoting and field codes apply, and with just
 * its backslashes doubled for TryExec, a plain string value.
 */
#include "app/features/settings/data/desktop_entry.h"

namespace torvelina {

const QStringList& desktopEntryMimeTypes() {
    static const QStringList types = {
        "audio/flac",  "audio/x-flac",     "audio/mpeg",         "audio/mp4",     "audio/x-m4a",
        "audio/aac",   "audio/ogg",        "audio/x-vorbis+ogg", "audio/opus",    "audio/x-opus+ogg",
        "audio/x-wav", "audio/wav",        "audio/x-aiff",       "audio/x-ape",   "audio/x-wavpack",
        "audio/x-tta", "audio/x-musepack", "audio/x-ms-wma",     "audio/ac3",     "audio/x-matroska",
        "audio/x-dsf", "audio/amr",        "audio/x-mpegurl",    "audio/x-scpls",
    };
    return types;
}

// Two layers of escaping in a fixed order: Exec quoting first, then the string-value escaping over
// its result. So a $ becomes \$ and then \\$, and a single backslash in the path ends as four. A
// path without reserved characters stays unquoted.
QString desktopExecArgument(const QString& program) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (const QChar c : program)
        if (reserved.contains(c)) needsQuotes = true;
    QString argument;
    for (const QChar c : program) {
        // Inside quotes these four are escaped with a backslash; every "%" doubles, since a
        // single one starts a field code.
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) argument += u'\\';
        if (c == u'%') argument += u'%';
        argument += c;
    }
    if (needsQuotes) argument = u'"' + argument + u'"';
    // The entry's string values escape their own backslashes once more.
    argument.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    return argument;
}

QString desktopEntryText(const QString& program) {
    // The four-argument arg() fills all markers in one pass, so a path that itself holds %1 is not
    // filled in a second time. %F is no marker and stays in the text for the desktop.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Torvelina Audio\n"
               "GenericName=Music Player\n"
               "Comment=Play music files, internet radio and albums with bit-perfect output\n"
               "Icon=%1\n"
               "Exec=%2 %F\n"
               "TryExec=%3\n"
               "Terminal=false\n"
               "Categories=AudioVideo;Audio;Player;\n"
               "MimeType=%4;\n"
               "StartupWMClass=torvelina_audio\n")
        .arg(QString::fromLatin1(kDesktopIconName), desktopExecArgument(program),
             QString(program).replace(QStringLiteral("\\"), QStringLiteral("\\\\")),
             desktopEntryMimeTypes().join(QLatin1Char(';')));
}

}  // namespace torvelina
