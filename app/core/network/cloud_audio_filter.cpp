/*
 * Decides by extension alone which listed files count as songs, and reduces a listing to them; the
 * contents of a file are not looked at.
 */
#include "app/core/network/cloud_audio_filter.h"

#include <QSet>

namespace torvelina::cloud_audio_filter {

namespace {

const QSet<QString>& audioExtensions() {
    // Built on first use and shared by later calls. The lookup is exact, so a new entry needs the
    // leading dot and lower case like the others.
    static const QSet<QString> extensions{
        QStringLiteral(".mp3"), QStringLiteral(".flac"), QStringLiteral(".wav"), QStringLiteral(".m4a"),
        QStringLiteral(".aac"), QStringLiteral(".ogg"),  QStringLiteral(".opus"), QStringLiteral(".wma"),
        QStringLiteral(".aiff"), QStringLiteral(".aif"), QStringLiteral(".ape"), QStringLiteral(".wv"),
        QStringLiteral(".tta"), QStringLiteral(".mpc"),  QStringLiteral(".mka"), QStringLiteral(".tak"),
        QStringLiteral(".dsf"), QStringLiteral(".dff"),  QStringLiteral(".mp2"), QStringLiteral(".mp1"),
        QStringLiteral(".mpa"), QStringLiteral(".m4b"),  QStringLiteral(".m4r"), QStringLiteral(".3ga"),
        QStringLiteral(".oga"), QStringLiteral(".spx"),  QStringLiteral(".caf"), QStringLiteral(".w64"),
        QStringLiteral(".aifc"),
    };
    return extensions;
}

}  // namespace

// The folder test comes first, so a folder named "live.mp3" is not taken for a song.
bool isAudio(const CloudItem& item) { return !item.isFolder && audioExtensions().contains(item.extension()); }

QList<CloudItem> keepAudio(const QList<CloudItem>& items) {
    QList<CloudItem> songs;
    for (const CloudItem& item : items)
        if (isAudio(item)) songs.push_back(item);
    return songs;
}

}  // namespace torvelina::cloud_audio_filter
