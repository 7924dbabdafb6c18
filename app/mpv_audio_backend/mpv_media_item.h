#pragma once
// One entry of a libmpv playlist as the wrapper plays it: a URI, optional HTTP headers and,
// for a clip, the stretch of the file to play (absolute file times).

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace torvelina::mpv {

using Micros = std::chrono::microseconds;

struct MpvMediaItem {
    QString uri;
    QMap<QString, QString> headers;
    std::optional<Micros> start, end;
    bool operator==(const MpvMediaItem&) const = default;
};

// The protocols an item may open: a local file only "file", a data URI only "data", a network
// item the network protocols of the whitelist and never "file", "data", "udp" or "rtp" (a
// playlist fetched from the network must not lead the demuxer to local files).
QStringList protocolWhitelistFor(const QString& uri, const QStringList& whitelist);

// The per-file options of loadfile for the item ("start=...,end=...,demuxer-lavf-o=...").
QString loadfileOptionsFor(const MpvMediaItem& item, const QStringList& whitelist);

// Seconds as libmpv reads them, with microsecond precision.
QString secondsText(Micros time);

}  // namespace torvelina::mpv
