// The station's stored form and the reading of the directory's station objects.

#include "app/features/radio/domain/radio_station.h"
#include "app/core/utils/json_value_readings.h"

namespace torvelina::radio {

namespace {

using Json = nlohmann::ordered_json;

// Gives messages of one shape, such as: RadioStation: "isHls" is not a boolean. The callers in
// this namespace return it as the error side of their Result.
Error stationFieldError(const char* key, const char* wanted) {
    return Error(std::string("RadioStation: \"") + key + "\" is not " + wanted);
}

// Treats a missing key and an explicit null alike, as nullptr, so the readers below need one check
// for both. The pointer refers into `object` and must not be used after it.
const Json* memberOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// Returns the text exactly as stored, blanks included; fromApiJson() does its own trimming on top.
Result<QString> storedText(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    if (!value) return QString();
    if (!value->is_string()) return stationFieldError(key, "a string");
    // get_ref throws when the value is of another type, so the is_string() check has to come
    // first.
    return QString::fromStdString(value->get_ref<const std::string&>());
}

// A stored 0 or 1 is an error here, as just true and false are accepted; an absent flag reads as
// false.
Result<bool> storedFlag(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    if (!value) return false;
    if (!value->is_boolean()) return stationFieldError(key, "a boolean");
    return value->get<bool>();
}

// Any number, truncated.
Result<int> storedNumber(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    if (!value) return 0;
    if (!value->is_number()) return stationFieldError(key, "a number");
    return jsonIntegerReading(*value);
}

// "hls" counts when it is a number whose integer part is 1 or a text that reads as the integer 1.
bool isHlsMark(const Json* value) {
    if (!value) return false;
    if (value->is_number()) return jsonIntegerReading(*value) == 1;
    if (!value->is_string()) return false;
    bool ok = false;
    // The whole text has to be an integer: " 1 " gives 1, while "1.0" or "true" leaves `ok` false
    // and so counts as no mark.
    const qlonglong parsed = QString::fromStdString(value->get_ref<const std::string&>()).trimmed().toLongLong(&ok);
    return ok && parsed == 1;
}

}  // namespace

Json RadioStation::toJson() const {
    Json alternates = Json::array();
    for (const QString& url : alternateStreamUrls) alternates.push_back(url.toStdString());
    // ordered_json keeps keys in the order they are first assigned, so the sequence of the lines
    // below is the sequence of keys in the written object. Moving a line changes the stored form.
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["name"] = name.toStdString();
    json["streamUrl"] = streamUrl.toStdString();
    json["alternateStreamUrls"] = std::move(alternates);
    json["country"] = country.toStdString();
    json["tags"] = tags.toStdString();
    json["codec"] = codec.toStdString();
    json["bitrate"] = bitrate;
    json["bitDepth"] = bitDepth;
    json["sampleRateHz"] = sampleRateHz;
    json["verificationStatus"] = verificationStatus.toStdString();
    json["qualityTier"] = qualityTier.toStdString();
    // An absent icon is written as null, which memberOf() reads back as absent. An icon that is
    // present but empty is written as "" and comes back present.
    json["faviconUrl"] = faviconUrl ? Json(faviconUrl->toStdString()) : Json(nullptr);
    json["isCustom"] = isCustom;
    json["isHls"] = isHls;
    json["isArtistStation"] = isArtistStation;
    return json;
}

// Reads the fields one after another and gives up with the error of the first one that fails, so
// no half-read station is returned. `curatedGenre` keeps its empty default, as toJson() does not
// write it.
Result<RadioStation> RadioStation::fromJson(const Json& json) {
    if (!json.is_object()) return Error("RadioStation: the stored station is not an object");
    RadioStation station;
    TORVELINA_TRY_ASSIGN(station.id, storedText(json, "id"));
    TORVELINA_TRY_ASSIGN(station.name, storedText(json, "name"));
    TORVELINA_TRY_ASSIGN(station.streamUrl, storedText(json, "streamUrl"));
    if (const Json* alternates = memberOf(json, "alternateStreamUrls")) {
        if (!alternates->is_array()) return stationFieldError("alternateStreamUrls", "an array");
        for (const Json& url : *alternates)
            if (url.is_string()) station.alternateStreamUrls << QString::fromStdString(url.get_ref<const std::string&>());
    }
    TORVELINA_TRY_ASSIGN(station.country, storedText(json, "country"));
    TORVELINA_TRY_ASSIGN(station.tags, storedText(json, "tags"));
    TORVELINA_TRY_ASSIGN(station.codec, storedText(json, "codec"));
    if (const Json* bitrate = memberOf(json, "bitrate")) {
        // An integer written as 128.0 is a wrongly typed bitrate, unlike the bit depth and rate.
        if (!bitrate->is_number_integer() && !bitrate->is_number_unsigned())
            return stationFieldError("bitrate", "an integer");
        // Reached for a whole number; a missing or null bitrate skips the block and leaves the
        // default 0.
        station.bitrate = jsonIntegerReading(*bitrate);
    }
    TORVELINA_TRY_ASSIGN(station.bitDepth, storedNumber(json, "bitDepth"));
    TORVELINA_TRY_ASSIGN(station.sampleRateHz, storedNumber(json, "sampleRateHz"));
    TORVELINA_TRY_ASSIGN(station.verificationStatus, storedText(json, "verificationStatus"));
    TORVELINA_TRY_ASSIGN(station.qualityTier, storedText(json, "qualityTier"));
    if (const Json* favicon = memberOf(json, "faviconUrl")) {
        if (!favicon->is_string()) return stationFieldError("faviconUrl", "a string");
        station.faviconUrl = QString::fromStdString(favicon->get_ref<const std::string&>());
    }
    TORVELINA_TRY_ASSIGN(station.isCustom, storedFlag(json, "isCustom"));
    TORVELINA_TRY_ASSIGN(station.isHls, storedFlag(json, "isHls"));
    TORVELINA_TRY_ASSIGN(station.isArtistStation, storedFlag(json, "isArtistStation"));
    return station;
}

// Maps the directory's key names onto the station. Fields without a counterpart here, such as
// `bitDepth`, `qualityTier` and `isCustom`, keep their defaults, and an empty id or address is no
// error at this point.
Result<RadioStation> RadioStation::fromApiJson(const Json& json) {
    if (!json.is_object()) return Error("RadioStation: the directory's station is not an object");
    // Adds trimming to storedText() and passes its error on, so a wrongly typed text fails the
    // whole station.
    auto trimmed = [&json](const char* key) -> Result<QString> {
        TORVELINA_TRY_ASSIGN(QString text, storedText(json, key));
        return text.trimmed();
    };
    RadioStation station;
    TORVELINA_TRY_ASSIGN(station.id, trimmed("stationuuid"));
    TORVELINA_TRY_ASSIGN(station.name, trimmed("name"));
    TORVELINA_TRY_ASSIGN(const QString resolved, trimmed("url_resolved"));
    TORVELINA_TRY_ASSIGN(const QString url, trimmed("url"));
    station.streamUrl = resolved.isEmpty() ? url : resolved;
    if (!url.isEmpty() && url != station.streamUrl) station.alternateStreamUrls << url;
    TORVELINA_TRY_ASSIGN(station.country, trimmed("country"));
    TORVELINA_TRY_ASSIGN(station.tags, trimmed("tags"));
    TORVELINA_TRY_ASSIGN(station.codec, trimmed("codec"));
    // Read more leniently than in fromJson(): a bitrate of 128.0 is taken as 128 here, where the
    // stored form would refuse it.
    TORVELINA_TRY_ASSIGN(station.bitrate, storedNumber(json, "bitrate"));
    TORVELINA_TRY_ASSIGN(const QString favicon, trimmed("favicon"));
    // A favicon of blanks is empty after trimming and stays absent, which keeps the field absent
    // rather than empty.
    if (!favicon.isEmpty()) station.faviconUrl = favicon;
    // An "hls" value of an unexpected type counts as false and does not fail the station, unlike
    // the fields above.
    station.isHls = isHlsMark(memberOf(json, "hls"));
    return station;
}

}  // namespace torvelina::radio
