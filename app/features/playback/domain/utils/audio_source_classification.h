#pragma once
// Which items the native engine may play: local files and http(s) files with one of the native
// extensions, and http(s) live streams; and whether speed and balance allow the native path.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace torvelina::playback {

// The 37 extensions the native engine decodes, lower-case.
const QStringList& nativeExtensions();

// The text as a URI when it parses with a scheme of http, https, file, data, content or
// ipod-library; otherwise the file URI of the text (a plain path).
QUrl resolveAudioSourceUri(const QString& text);

bool isSupportedNativeDspSource(const QString& text);
bool isSupportedNativeRemoteFileSource(const QString& text);
bool isSupportedNativeLiveSource(const QString& text);

// |speed - 1| <= 1e-9 and -6 <= balance <= 6 dB, both finite.
bool nativeTransportParametersCompatible(double speed, double stereoBalanceDb);

}  // namespace torvelina::playback
