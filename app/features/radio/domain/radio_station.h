#pragma once
// A radio station as the rest of the application meets it, whatever its source (the shipped
// catalogs, the offline index, the public directory, the user's own entries). Its id names it
// within the program (a track of the station has the id "radio_" followed by it); the derived
// texts and checks are the same for every source.

#include "platform/base/result.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace torvelina::radio {

struct RadioStation {
    QString id;
    QString name;
    QString streamUrl;                 // played first
    QStringList alternateStreamUrls{};  // tried when the first fails
    QString country{};                  // as the source writes it
    QString tags{};                     // items joined by ", " when the source gave a list
    QString codec{};                    // "" when unknown
    int bitrate = 0;                    // kbit/s
    int bitDepth = 0;
    int sampleRateHz = 0;
    QString verificationStatus{};
    QString qualityTier{};
    std::optional<QString> faviconUrl{};  // absent rather than empty
    bool isCustom = false;
    bool isHls = false;
    bool isArtistStation = false;
    QString curatedGenre{};  // a RadioGenre's name from the artist genre file; never stored

    // The 16 keys of the stored form, in their fixed order; `curatedGenre` is not written.
    nlohmann::ordered_json toJson() const;
    // The stored form back: missing keys give empty values, a wrongly typed value is an error.
    static Result<RadioStation> fromJson(const nlohmann::ordered_json& json);
    // One station object of the directory's search answer (texts trimmed).
    static Result<RadioStation> fromApiJson(const nlohmann::ordered_json& json);

    // The codec, then "24-bit/96 kHz" (or the rate alone, or "16-bit"), joined by " • "; "" when
    // nothing is known. The bitrate is never part of it.
    QString technicalSummary() const;
    // The localized name of Russia for the directory's "The Russian Federation", else `country`.
    QString displayCountry() const;
    bool isRussian() const;
    // An id, a name and an http(s) stream address with a host.
    bool hasValidStream() const;

    bool operator==(const RadioStation&) const = default;
};

size_t qHash(const RadioStation& station, size_t seed = 0) noexcept;

// The lower-case hexadecimal SHA-1 digest of `text`'s UTF-8 bytes: the stable part of the ids of
// catalog and user stations.
QString sha1Hex(const QString& text);

// True for an address whose scheme is http or https and whose host is not empty.
bool isHttpStreamUrl(const QString& url);

}  // namespace torvelina::radio
