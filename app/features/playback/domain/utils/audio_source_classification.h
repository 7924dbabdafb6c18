#pragma once
// Which items the native engine may play: local files and http(s) files with one of the native
// extensions, and http(s) live streams; and whether speed and balance allow the native path.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace torvelina::player {

// The 37 extensions the native engine decodes, lower-case.
const QStringList& windowsNativeExtensions();

// The text as a URI when it parses with a scheme of http, https, file, data, content or
// ipod-library; otherwise the file URI of the text (a plain path).
QUrl resolveAudioSourceUri(const QString& text);

bool isSupportedWindowsNativeDspSource(const QString& text);
bool isSupportedWindowsNativeRemoteFileSource(const QString& text);
bool isSupportedWindowsNativeLiveSource(const QString& text);

// |speed - 1| <= 1e-9 and -6 <= balance <= 6 dB, both finite.
bool windowsNativeTransportParametersCompatible(double speed, double stereoBalanceDb);

// The file name of a path or URL: before the first "?" or "#", after the last "/", percent-
// decoded; a name without "." takes a filename parameter of the query that has one.
QString fileNameFromPath(const QString& pathOrUrl);

}  // namespace torvelina::player
