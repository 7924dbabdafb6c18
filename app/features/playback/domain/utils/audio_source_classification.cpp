/*
 * Judges from the text of an address, without opening anything, whether the native engine can take
 * it as a local file, a remote file or a live stream. Both file checks match the extension against
 * one shared list, while the live check looks at the scheme alone. A separate test covers the
 * speed and balance settings.
 */
#include "app/features/playback/domain/utils/audio_source_classification.h"

#include "app/features/playback/domain/utils/track_file_name.h"

#include <cmath>

namespace torvelina::playback {

namespace {

QString lastDotPart(const QString& text) { return text.section(QLatin1Char('.'), -1).toLower(); }

}  // namespace

const QStringList& nativeExtensions() {
    // Entries are lower case without a dot, so callers lower-case an extension before looking it
    // up.
    static const QStringList extensions = {
        "wav", "w64", "aiff", "aif", "aifc", "caf", "voc", "flac", "mp3", "aac", "m4a", "m4b",  "m4r",
        "3ga", "mka", "ape",  "wv",  "tta",  "mpc", "tak", "shn",  "dsf", "ogg", "oga", "opus", "wma",
        "asf", "ac3", "eac3", "dts", "thd",  "mlp", "oma", "aa3",  "at3", "amr", "awb"};
    return extensions;
}

QUrl resolveAudioSourceUri(const QString& text) {
    static const QStringList schemes = {"http", "https", "file", "data", "content", "ipod-library"};
    const QUrl url(text, QUrl::StrictMode);
    // A scheme outside the list makes the text a file path. This is what keeps "C:/music/a.flac"
    // local, since its drive letter parses as the scheme "c".
    if (url.isValid() && schemes.contains(url.scheme().toLower())) return url;
    return QUrl::fromLocalFile(text);
}

bool isSupportedNativeDspSource(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    const QUrl uri = resolveAudioSourceUri(text);
    // An http address is refused here even with a listed extension; the remote check handles it.
    if (uri.scheme().toLower() != QLatin1String("file")) return false;
    return nativeExtensions().contains(lastDotPart(uri.toLocalFile()));
}

bool isSupportedNativeRemoteFileSource(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
    const QString name = fileNameFromPath(text);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Refuses a name with no dot, with its last dot in front (".mp3") or with nothing after it
    // ("song.").
    if (dot <= 0 || dot == name.size() - 1) return false;
    return nativeExtensions().contains(name.mid(dot + 1).toLower());
}

bool isSupportedNativeLiveSource(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    // No extension is asked for, so any http or https address passes; a plain path resolves to
    // "file" and fails.
    const QString scheme = resolveAudioSourceUri(text).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool nativeTransportParametersCompatible(double speed, double stereoBalanceDb) {
    if (!std::isfinite(speed) || !std::isfinite(stereoBalanceDb)) return false;
    // Speed may differ from 1.0 only by rounding error, so 1.25 fails; a balance of exactly -6 or
    // 6 dB still passes.
    return std::abs(speed - 1.0) <= 1e-9 && stereoBalanceDb >= -6.0 && stereoBalanceDb <= 6.0;
}

}  // namespace torvelina::playback
