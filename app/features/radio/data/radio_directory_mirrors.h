#pragma once
// Where the public station directory is reached: three mirrors in a fixed order (two regional ones,
// then the name that stands for all of its servers), searched over HTTPS and told of plays over
// plain HTTP, and the user agent every request names. TORVELINA_RADIO_DIRECTORY may replace the
// mirrors with a comma-separated list of base addresses (a test start points the program at
// loopback servers); the program logs when it does.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace torvelina::radio {

struct RadioDirectoryMirrors {
    static constexpr const char* kOverrideVariable = "TORVELINA_RADIO_DIRECTORY";

    QList<QUrl> searchBases;  // scheme and authority of each mirror's station search
    QList<QUrl> clickBases;   // the same mirrors for play reports
    QByteArray userAgent = "TorvelinaAudio/1.0";

    static RadioDirectoryMirrors builtIn();
    // The built-in mirrors, or those the override names when it holds at least one http(s) base.
    static RadioDirectoryMirrors current();
    // The mirrors of an override text; both lists empty when it names no usable base.
    static RadioDirectoryMirrors fromOverride(const QString& text);
};

}  // namespace torvelina::radio
