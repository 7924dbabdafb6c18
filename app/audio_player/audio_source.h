#pragma once
// What a player can be given to play: one URI, a stretch of one URI (a clip), or a queue of
// those (concatenation). Silence exists so that the sources a back-end refuses are reachable.

#include <QMap>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>
#include <vector>

namespace torvelina::audio {

using Micros = std::chrono::microseconds;

struct MediaItemTag {
    QString id;
    std::optional<QString> title, artist, album, artUri;
    bool operator==(const MediaItemTag&) const = default;
};

enum class UriSourceKind { progressive, dash, hls };

struct UriAudioSource {
    QString uri;
    QMap<QString, QString> headers;
    UriSourceKind kind = UriSourceKind::progressive;
    std::optional<MediaItemTag> tag;
    bool operator==(const UriAudioSource&) const = default;
};

struct ClippingAudioSource {
    UriAudioSource child;
    std::optional<Micros> start, end;
    std::optional<MediaItemTag> tag;
    bool operator==(const ClippingAudioSource&) const = default;
};

using QueueAudioSource = std::variant<UriAudioSource, ClippingAudioSource>;

struct ConcatenatingAudioSource {
    std::vector<QueueAudioSource> children;
    bool operator==(const ConcatenatingAudioSource&) const = default;
};

struct SilenceAudioSource {
    Micros duration{0};
    bool operator==(const SilenceAudioSource&) const = default;
};

using AudioSource =
    std::variant<UriAudioSource, ClippingAudioSource, ConcatenatingAudioSource, SilenceAudioSource>;

// The source kind's type name, as refusals quote it ("SilenceAudioSource").
QString audioSourceTypeName(const AudioSource& source);

}  // namespace torvelina::audio
