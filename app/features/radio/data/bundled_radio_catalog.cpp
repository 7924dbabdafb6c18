/*
 * Turns station catalogues stored as JSON assets into lists of RadioStation. The world and Russian
 * lists each merge a general and an artist file; the hi-res list comes as one JSON object per
 * line, is rewritten into the catalogue's entry shape and then goes through the same parse. Each
 * loader keeps its successful result and hands out copies, while a failure is returned without
 * being kept, so the next call tries again. The genre table is optional and is read once, before
 * the first merge.
 */
#include "app/features/radio/data/bundled_radio_catalog.h"

#include "app/core/localization/l10n.h"
#include "app/core/utils/json_value_readings.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace torvelina::radio {

namespace {

using Json = nlohmann::ordered_json;

const QString kArtistGenres = QStringLiteral("assets/radio/artist-genres.json");
const QString kHiResList = QStringLiteral("assets/radio/morvane-triple-verified-2026-08-12.jsonl");

Result<Json> decodeCatalogJson(const QString& text) {
    Json json = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    // Parsing without exceptions marks bad input as discarded, which becomes an ordinary error
    // here.
    if (json.is_discarded()) return Error("Radio catalog: the text is not JSON");
    return json;
}

// The first key's value when it is present and not null, else the second's.
const Json* entryValue(const Json& entry, const char* key, const char* otherKey = nullptr) {
    // Null counts as absent, but an empty string counts as a value and does not fall back to the
    // other key.
    if (const auto found = entry.find(key); found != entry.end() && !found->is_null()) return &*found;
    if (!otherKey) return nullptr;
    if (const auto found = entry.find(otherKey); found != entry.end() && !found->is_null()) return &*found;
    return nullptr;
}

QString entryText(const Json& entry, const char* key, const char* otherKey = nullptr) {
    const Json* value = entryValue(entry, key, otherKey);
    return value ? jsonTextForm(*value).trimmed() : QString();
}

int entryInteger(const Json& entry, const char* key, const char* otherKey = nullptr) {
    const Json* value = entryValue(entry, key, otherKey);
    // A missing value reads as 0, the same as a stated zero.
    return value ? jsonIntegerReading(*value) : 0;
}

// Accepts a list or a single value: ["jazz", " ", "live"] becomes "jazz, live", and a plain text
// is only trimmed.
QString entryTags(const Json& entry) {
    const Json* value = entryValue(entry, "tags", "genre");
    if (!value) return {};
    if (!value->is_array()) return jsonTextForm(*value).trimmed();
    QStringList items;
    for (const Json& item : *value)
        if (QString text = jsonTextForm(item).trimmed(); !text.isEmpty()) items << text;
    return items.join(QStringLiteral(", "));
}

QStringList alternateUrls(const Json& entry, const QString& streamUrl) {
    // The candidates point into the entry, which must outlive the list. The entry's own "url" goes
    // first, as it may differ from the resolved address that became the main stream.
    QList<const Json*> candidates;
    if (const auto url = entry.find("url"); url != entry.end()) candidates << &*url;
    if (const auto more = entry.find("alternate_urls"); more != entry.end() && more->is_array())
        for (const Json& item : *more) candidates << &item;
    QStringList taken;
    for (const Json* candidate : candidates) {
        const QString url = jsonTextForm(*candidate).trimmed();
        // Keeps the order of the candidates and drops the main stream, repeats and whatever is not
        // an HTTP stream address.
        if (isHttpStreamUrl(url) && url != streamUrl && !taken.contains(url)) taken << url;
    }
    return taken;
}

// A hi-res line's name, or one made up from its address.
QString morvaneName(const Json& line, const QString& url) {
    if (QString name = entryText(line, "name"); !name.isEmpty()) return name;
    if (url.contains(QLatin1String("/gs-unprocessed/"))) return QStringLiteral("SomaFM GS Unprocessed (HLS FLAC)");
    if (const QUrl parsed(url); parsed.isValid() && !parsed.host().isEmpty())
        return QStringLiteral("FLAC · ") + parsed.host();
    return L10n::current().verifiedFlacStation();
}

// Translates a hi-res line into the keys that parse reads, for example "measuredKbps" into
// "bitrate" and "bits" into "bit_depth".
Json hiResEntry(const Json& line, const QString& url) {
    auto copied = [&line](const char* key) {
        const auto found = line.find(key);
        // A missing field is copied as null, which entryValue later treats as absent.
        return found == line.end() ? Json(nullptr) : *found;
    };
    Json entry = Json::object();
    entry["name"] = morvaneName(line, url).toStdString();
    entry["url_resolved"] = url.toStdString();
    const auto alt = line.find("alt");
    entry["alternate_urls"] = alt != line.end() && alt->is_array() ? *alt : Json::array();
    entry["country"] = copied("country");
    entry["tags"] = copied("genre");
    entry["codec"] = copied("codec");
    entry["bitrate"] = copied("measuredKbps");
    entry["bit_depth"] = copied("bits");
    entry["sample_rate_hz"] = copied("rateHz");
    // Written as a number because parse compares the integer reading with 1. The address is
    // lowered first, so the extension is found in capitals too.
    entry["hls"] = url.toLower().contains(QLatin1String(".m3u8")) ? 1 : 0;
    entry["verification_status"] = "triple-verified";
    entry["quality_tier"] = "Morvane · тройная проверка 2026-08-12";
    return entry;
}

}  // namespace

BundledRadioCatalog::BundledRadioCatalog(AssetBundle& assets) : assets_(assets) {}

Result<BundledRadioCatalog::Stations> BundledRadioCatalog::parse(const QString& text, const QString& tag,
                                                                 const Genres& genres, bool isArtistCatalog) {
    TORVELINA_TRY_ASSIGN(const Json json, decodeCatalogJson(text));
    Stations stations;
    // Valid JSON that is not a list gives an empty result, not an error.
    if (!json.is_array()) return stations;
    QSet<QString> seen;
    for (const Json& entry : json) {
        if (!entry.is_object()) continue;
        const QString streamUrl = entryText(entry, "url_resolved", "url");
        const QString name = entryText(entry, "name");
        // Entries without an address or a name are skipped, and of several with the same address
        // the first named one wins.
        if (streamUrl.isEmpty() || name.isEmpty() || seen.contains(streamUrl)) continue;
        seen.insert(streamUrl);
        // The id depends only on the tag and the address, so a station keeps it when its name or
        // other details change, while the same address under another tag gets a different id.
        RadioStation station{
            .id = QStringLiteral("torvelina_") + tag + QLatin1Char('_') + sha1Hex(streamUrl),
            .name = name,
            .streamUrl = streamUrl,
            .alternateStreamUrls = alternateUrls(entry, streamUrl),
            .country = entryText(entry, "country"),
            .tags = entryTags(entry),
            .codec = entryText(entry, "codec"),
            .bitrate = entryInteger(entry, "bitrate"),
            .bitDepth = entryInteger(entry, "bit_depth", "bitDepth"),
            .sampleRateHz = entryInteger(entry, "sample_rate_hz", "sampleRateHz"),
            .verificationStatus = entryText(entry, "verification_status", "verificationStatus"),
            .qualityTier = entryText(entry, "quality_tier", "qualityTier"),
            .isHls = entryInteger(entry, "hls") == 1,
            .isArtistStation = isArtistCatalog,
            .curatedGenre = genres.value(streamUrl),
        };
        // The icon address stays unset when the catalogue has none, instead of becoming an empty
        // text.
        if (QString favicon = entryText(entry, "favicon"); !favicon.isEmpty()) station.faviconUrl = favicon;
        if (station.hasValidStream()) stations << std::move(station);
    }
    return stations;
}

Result<BundledRadioCatalog::Stations> BundledRadioCatalog::parseHiRes(const QString& text) {
    TORVELINA_TRY_ASSIGN(Stations all, parse(text, QStringLiteral("flac")));
    // The comparison ignores case, so "flac" stays; a station without a codec is dropped.
    all.removeIf([](const RadioStation& station) { return station.codec.toUpper() != QLatin1String("FLAC"); });
    return all;
}

Result<BundledRadioCatalog::Stations> BundledRadioCatalog::parseMorvaneHiRes(const QString& text) {
    // The two-character break is tried first, so a Windows line ending counts once and the line
    // numbers in errors stay right.
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\r|\n"));
    Json entries = Json::array();
    const QStringList lines = text.split(lineBreaks);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        Json json = Json::parse(line.toStdString(), nullptr, /*allow_exceptions=*/false);
        // One malformed line fails the whole list, whereas blank lines, values that are not
        // objects and objects without an address are passed over. The number counts blank lines
        // too.
        if (json.is_discarded())
            return Error("Radio hi-res list: line " + std::to_string(i + 1) + " is not JSON");
        if (!json.is_object()) continue;
        const QString url = entryText(json, "url");
        if (url.isEmpty()) continue;
        entries.push_back(hiResEntry(json, url));
    }
    // The entries are turned back into text so that the same checks, ids and duplicate handling
    // apply as for the other catalogues.
    return parseHiRes(QString::fromStdString(entries.dump()));
}

const BundledRadioCatalog::Genres& BundledRadioCatalog::loadGenres() {
    if (genres_) return *genres_;
    // The table is created before the file is read, so a missing or malformed file leaves it empty
    // for good and is not read again. Stations then simply have no curated genre.
    genres_.emplace();
    const Result<QString> text = assets_.readText(kArtistGenres);
    if (!text) return *genres_;
    const Json json = Json::parse(text.value().toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return *genres_;
    const auto stations = json.find("stations");
    if (stations == json.end() || !stations->is_object()) return *genres_;
    // The keys are stream addresses, and parse looks them up by exact text, so a different
    // spelling of the same address finds nothing.
    for (const auto& [url, value] : stations->items()) {
        if (!value.is_object()) continue;
        const auto genre = value.find("genre");
        if (genre == value.end() || !genre->is_string() || genre->get_ref<const std::string&>().empty()) continue;
        genres_->insert(QString::fromStdString(url), QString::fromStdString(genre->get_ref<const std::string&>()));
    }
    return *genres_;
}

Result<BundledRadioCatalog::Stations> BundledRadioCatalog::loadMerged(std::initializer_list<CatalogFile> files,
                                                                      const QString& tag) {
    const Genres& genres = loadGenres();
    Stations merged;
    // parse removes repeats within one file; this set does so across files. The order of the files
    // therefore matters: an address found in both keeps the general entry and is not marked as an
    // artist station.
    QSet<QString> taken;
    for (const CatalogFile& file : files) {
        TORVELINA_TRY_ASSIGN(const QString text, assets_.readText(QString::fromLatin1(file.path)));
        Result<Stations> parsed = parse(text, tag, genres, file.isArtistCatalog);
        // One unreadable or malformed file fails the whole merge, and a parsing error names the
        // file it came from.
        if (!parsed) return Error(parsed.error().prefixed(std::string(file.path) + ": "));
        for (RadioStation& station : parsed.value()) {
            if (taken.contains(station.streamUrl)) continue;
            taken.insert(station.streamUrl);
            merged << std::move(station);
        }
    }
    return merged;
}

// Nothing in the body is awaited, so on the first successful call reading and parsing run in the
// caller's thread, and later calls only copy the list.
QCoro::Task<Result<BundledRadioCatalog::Stations>> BundledRadioCatalog::loadWorld() {
    // A copy: co_return moves from an lvalue it is given.
    if (world_) co_return Stations(*world_);
    Result<Stations> loaded = loadMerged({{"assets/radio/world-verified.json", false},
                                          {"assets/radio/artist-world-verified.json", true}},
                                         QStringLiteral("world"));
    // The cache takes its own copy, since the result itself is moved out to the caller below.
    if (loaded) world_ = loaded.value();
    co_return loaded;
}

QCoro::Task<Result<BundledRadioCatalog::Stations>> BundledRadioCatalog::loadRussia() {
    // As in loadWorld, a copy is returned so that the cached list stays intact.
    if (russia_) co_return Stations(*russia_);
    Result<Stations> loaded = loadMerged({{"assets/radio/russia-verified.json", false},
                                          {"assets/radio/artist-russia-verified.json", true}},
                                         QStringLiteral("ru"));
    if (loaded) russia_ = loaded.value();
    co_return loaded;
}

QCoro::Task<Result<BundledRadioCatalog::Stations>> BundledRadioCatalog::loadHiRes() {
    if (hiRes_) co_return Stations(*hiRes_);
    const Result<QString> text = assets_.readText(kHiResList);
    // A failed read leaves the cache empty, so the next call reads the asset again.
    if (!text) co_return text.error();
    Result<Stations> loaded = parseMorvaneHiRes(text.value());
    if (loaded) hiRes_ = loaded.value();
    co_return loaded;
}

}  // namespace torvelina::radio
