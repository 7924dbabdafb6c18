#pragma once
// The desktop entry that lists the program in a Linux desktop's menus and offers it for audio
// files: its file name, the audio and playlist types it opens, and its text for a given
// program path (quoted as the desktop entry format wants, so any path is taken literally).

#include <QString>
#include <QStringList>

namespace torvelina {

inline constexpr const char* kDesktopEntryFileName = "torvelina-audio.desktop";
inline constexpr const char* kDesktopIconName = "torvelina-audio";

// The MIME types the player opens: the audio formats it decodes and the playlists it expands.
const QStringList& desktopEntryMimeTypes();

// The entry's text; `program` is a command on PATH or an absolute path.
QString desktopEntryText(const QString& program);

// `program` as one argument of an Exec line, escaped for the entry's string value.
QString desktopExecArgument(const QString& program);

}  // namespace torvelina
