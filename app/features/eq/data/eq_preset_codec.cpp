/*
 * Converts an equalizer preset to JSON text and back. Encoding joins pieces that are already JSON
 * text, the fixed keys in a set order and the extension keys sorted after them. Decoding parses
 * the text, reads each key through a reader for its shape, passes the result through
 * EqDocument::checked and EqStoredPreset::checked, and returns the first fault as a format error.
 * Root keys outside the fixed list travel as extensions, so decoding and encoding again keeps
 * them.
 */
#include "app/features/eq/data/eq_preset_codec.h"

#include "app/core/utils/pretty_json_text.h"
#include "app/core/utils/value_errors.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace torvelina::eq {

namespace {

using Json = nlohmann::ordered_json;
using Entries = QList<QPair<QString, QString>>;

// The root keys the codec itself reads and writes. Both directions use this list to tell
// extensions apart, so a new root key must be added here as well; otherwise decoding would also
// store it as an extension and encoding would write it twice.
constexpr std::array<const char*, 10> kFixedKeys = {"schemaVersion", "id",       "name",     "mode",
                                                    "enabled",       "nodes",    "headroom", "limiter",
                                                    "createdAt",     "updatedAt"};

bool isFixedKey(const std::string& key) {
    // One side is a std::string, so this compares the text and not the pointers.
    return std::any_of(kFixedKeys.begin(), kFixedKeys.end(), [&](const char* fixed) { return key == fixed; });
}

// The bare JSON literal; putting it through quote would make it a string, which requiredBool
// refuses.
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// ---- encoding

QString encodePoint(const EqPoint& p, int level) {
    // Each value must already be JSON text when it is handed over, which is why strings go through
    // quote and numbers through number.
    return pretty_json::object({{QStringLiteral("id"), pretty_json::quote(p.id)},
                                {QStringLiteral("frequencyHz"), pretty_json::number(p.frequencyHz)},
                                {QStringLiteral("gainDb"), pretty_json::number(p.gainDb)},
                                {QStringLiteral("enabled"), boolText(p.enabled)}},
                               level);
}

QString encodeParametricNode(const EqParametricNode& n, int level) {
    return pretty_json::object({{QStringLiteral("id"), pretty_json::quote(n.id)},
                                {QStringLiteral("type"), pretty_json::quote(nameOf(n.type))},
                                {QStringLiteral("frequencyHz"), pretty_json::number(n.frequencyHz)},
                                {QStringLiteral("gainDb"), pretty_json::number(n.gainDb)},
                                {QStringLiteral("quality"), pretty_json::number(n.quality)},
                                {QStringLiteral("shelfSlope"), pretty_json::number(n.shelfSlope)},
                                {QStringLiteral("enabled"), boolText(n.enabled)}},
                               level);
}

QString encodeNodes(const EqDocument& d, int level) {
    QStringList items;
    // Only the list of the mode's own family is written. The entries carry no mark of their
    // family, so decoding relies on the mode key to choose the matching reader.
    switch (familyOf(d.mode())) {
        case EqFamily::graphic:
            // Entries sit one level below their array: encode passes 1 for nodes, so each entry is
            // laid out at level 2.
            for (const EqPoint& p : d.graphicPoints()) items.append(encodePoint(p, level + 1));
            break;
        case EqFamily::parametric:
            for (const EqParametricNode& n : d.parametricNodes())
                items.append(encodeParametricNode(n, level + 1));
            break;
        case EqFamily::advanced:
            for (const EqPoint& p : d.advancedPoints()) items.append(encodePoint(p, level + 1));
            break;
    }
    return pretty_json::array(items, level);
}

// ---- decoding: one reader per shape, each refusing with its fixed text

const Json* find(const Json& map, const char* key) {
    // The result points into the map and is valid only as long as the map is. A key holding JSON
    // null is found, and then fails the type test of its reader.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

Result<QString> requiredString(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (v && v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>());
        // Trimming serves the test alone: a blank string is refused, but accepted text is returned
        // with its outer spaces intact.
        if (!text.trimmed().isEmpty()) return text;
    }
    return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be a non-empty string"));
}

Result<double> requiredDouble(const Json& map, const char* key) {
    const Json* v = find(map, key);
    // Whole numbers pass too, so a gain written as 3 reads as 3.0.
    if (!v || !v->is_number())
        return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be a number"));
    return v->get<double>();
}

Result<bool> requiredBool(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (!v || !v->is_boolean())
        return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be a boolean"));
    return v->get<bool>();
}

// The member itself, which the root keeps alive while the readers run.
Result<const Json*> requiredMap(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (!v || !v->is_object())
        return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be a JSON object"));
    return v;
}

Result<const Json*> requiredList(const Json& map, const char* key) {
    const Json* v = find(map, key);
    if (!v || !v->is_array())
        return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be a JSON array"));
    return v;
}

Result<std::int64_t> requiredInt(const Json& map, const char* key) {
    const Json* v = find(map, key);
    // The parser stores non-negative integers as unsigned 64-bit, so one above INT64_MAX would
    // turn negative in the conversion below; 9223372036854775808 is refused for that reason. A
    // version written as 1.0 is a floating-point number and is refused as well.
    if (v && v->is_number_integer() && (!v->is_number_unsigned() || v->get<std::uint64_t>() <= INT64_MAX))
        return v->get<std::int64_t>();
    return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be an integer"));
}

Result<UtcMicros> requiredDateTime(const Json& map, const char* key) {
    TORVELINA_TRY_ASSIGN(const QString text, requiredString(map, key));
    // A missing or blank value has already failed above with the non-empty string text; only text
    // that does not parse as a time gets the message below.
    if (const std::optional<UtcMicros> time = parseUtcTimestamp(text)) return *time;
    return presetFormatError(QString::fromLatin1(key) + QStringLiteral(" must be an ISO-8601 UTC timestamp"));
}

// Looks the text up through `named`, which gives none for an unknown name. `label` exists for the
// message because the key alone can be unclear: "policy" is reported as headroom.policy.
template <class Enum>
Result<Enum> requiredEnum(const Json& map, const char* key, std::optional<Enum> (*named)(const QString&),
                          const char* label) {
    TORVELINA_TRY_ASSIGN(const QString text, requiredString(map, key));
    if (const std::optional<Enum> value = named(text)) return *value;
    return presetFormatError(QStringLiteral("Unsupported ") + QString::fromLatin1(label) +
                             QStringLiteral(" value: ") + text);
}

Result<EqPoint> decodePoint(const Json& entry) {
    EqPoint p;
    // Each read returns from the function on failure, so with several bad keys the first in this
    // order is the one reported.
    TORVELINA_TRY_ASSIGN(p.id, requiredString(entry, "id"));
    TORVELINA_TRY_ASSIGN(p.frequencyHz, requiredDouble(entry, "frequencyHz"));
    TORVELINA_TRY_ASSIGN(p.gainDb, requiredDouble(entry, "gainDb"));
    TORVELINA_TRY_ASSIGN(p.enabled, requiredBool(entry, "enabled"));
    return p;
}

Result<EqParametricNode> decodeParametricNode(const Json& entry) {
    EqParametricNode n;
    TORVELINA_TRY_ASSIGN(n.id, requiredString(entry, "id"));
    TORVELINA_TRY_ASSIGN(n.type, requiredEnum(entry, "type", &eqFilterTypeNamed, "node.type"));
    TORVELINA_TRY_ASSIGN(n.frequencyHz, requiredDouble(entry, "frequencyHz"));
    TORVELINA_TRY_ASSIGN(n.gainDb, requiredDouble(entry, "gainDb"));
    TORVELINA_TRY_ASSIGN(n.quality, requiredDouble(entry, "quality"));
    TORVELINA_TRY_ASSIGN(n.shelfSlope, requiredDouble(entry, "shelfSlope"));
    TORVELINA_TRY_ASSIGN(n.enabled, requiredBool(entry, "enabled"));
    return n;
}

// A document or stored preset the file describes but the model refuses.
Error modelRefusal(const Error& violation) {
    return presetFormatError(QStringLiteral("Preset violates the desktop EQ model: ") +
                             QString::fromStdString(violation.message));
}

// Turns a parsed root object into a stored preset. The order of the reads decides which fault is
// reported, and the version comes first so that a file of another schema is refused as such before
// its other keys are judged. The node, headroom and limiter pointers refer into root, which must
// stay alive and unchanged until the end.
Result<EqStoredPreset> decodeRoot(const Json& root) {
    TORVELINA_TRY_ASSIGN(const std::int64_t version, requiredInt(root, "schemaVersion"));
    if (version != EqPresetCodec::schemaVersion)
        return presetFormatError(QStringLiteral("Unsupported preset schema %1; expected %2")
                                     .arg(version)
                                     .arg(EqPresetCodec::schemaVersion));
    EqDocument::Fields fields;
    // The mode has to be known before the nodes are read, since its family selects both the entry
    // reader and the list that is filled.
    TORVELINA_TRY_ASSIGN(fields.mode, requiredEnum(root, "mode", &eqModeNamed, "mode"));
    TORVELINA_TRY_ASSIGN(const Json* nodes, requiredList(root, "nodes"));
    TORVELINA_TRY_ASSIGN(const Json* headroom, requiredMap(root, "headroom"));
    TORVELINA_TRY_ASSIGN(const Json* limiter, requiredMap(root, "limiter"));
    TORVELINA_TRY_ASSIGN(fields.headroomPolicy,
                         requiredEnum(*headroom, "policy", &eqHeadroomPolicyNamed, "headroom.policy"));
    TORVELINA_TRY_ASSIGN(const bool limiterEnabled, requiredBool(*limiter, "enabled"));
    const EqFamily family = familyOf(fields.mode);
    for (const Json& entry : *nodes) {
        if (!entry.is_object())
            return presetFormatError(QStringLiteral("Every nodes entry must be a JSON object"));
        // Parametric entries need type, quality and shelfSlope; the other two families share the
        // plain point shape and differ only in the list they go to.
        if (family == EqFamily::parametric) {
            TORVELINA_TRY_ASSIGN(EqParametricNode node, decodeParametricNode(entry));
            fields.parametricNodes.append(std::move(node));
        } else {
            TORVELINA_TRY_ASSIGN(EqPoint point, decodePoint(entry));
            (family == EqFamily::graphic ? fields.graphicPoints : fields.advancedPoints)
                .append(std::move(point));
        }
    }
    TORVELINA_TRY_ASSIGN(fields.presetId, requiredString(root, "id"));
    TORVELINA_TRY_ASSIGN(fields.name, requiredString(root, "name"));
    TORVELINA_TRY_ASSIGN(fields.enabled, requiredBool(root, "enabled"));
    TORVELINA_TRY_ASSIGN(fields.manualPreampDb, requiredDouble(*headroom, "manualPreampDb"));
    // The file holds the limiter as a flag while the model holds a policy; encode makes the
    // reverse step by comparing with protect.
    fields.limiterPolicy = limiterEnabled ? EqLimiterPolicy::protect : EqLimiterPolicy::off;
    // The readers check only presence, type and known names; the model's own rules apply here. The
    // fields are moved from and must not be used afterwards.
    Result<EqDocument> document = EqDocument::checked(std::move(fields));
    if (!document) return modelRefusal(document.error());

    // Unknown keys are kept at the root only. Inside headroom, limiter or a node entry they are
    // never looked at, so they are lost on the next encode.
    Json extensions = Json::object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!isFixedKey(it.key())) extensions[it.key()] = it.value();

    // The times and the ceiling belong to the stored preset, not to the document, so they are read
    // after the document has passed and a model refusal is reported ahead of a fault in them.
    TORVELINA_TRY_ASSIGN(const UtcMicros createdAt, requiredDateTime(root, "createdAt"));
    TORVELINA_TRY_ASSIGN(const UtcMicros updatedAt, requiredDateTime(root, "updatedAt"));
    TORVELINA_TRY_ASSIGN(const double ceiling, requiredDouble(*limiter, "ceilingDbTp"));
    Result<EqStoredPreset> preset = EqStoredPreset::checked(std::move(document).value(), createdAt, updatedAt,
                                                            ceiling, std::move(extensions));
    if (!preset) return modelRefusal(preset.error());
    return preset;
}

}  // namespace

Result<QString> EqPresetCodec::encode(const EqStoredPreset& preset) {
    const EqDocument& d = preset.document();
    // A list of pairs and not a map, because the order here is the order of the keys in the file.
    // Nested values are laid out at level 1, as the root itself is at level 0.
    Entries root = {
        {QStringLiteral("schemaVersion"), QString::number(schemaVersion)},
        {QStringLiteral("id"), pretty_json::quote(d.presetId())},
        {QStringLiteral("name"), pretty_json::quote(d.name())},
        {QStringLiteral("mode"), pretty_json::quote(nameOf(d.mode()))},
        {QStringLiteral("enabled"), boolText(d.enabled())},
        {QStringLiteral("nodes"), encodeNodes(d, 1)},
        {QStringLiteral("headroom"),
         pretty_json::object({{QStringLiteral("policy"), pretty_json::quote(nameOf(d.headroomPolicy()))},
                              {QStringLiteral("manualPreampDb"), pretty_json::number(d.manualPreampDb())}},
                             1)},
        {QStringLiteral("limiter"),
         pretty_json::object(
             {{QStringLiteral("enabled"), boolText(d.limiterPolicy() == EqLimiterPolicy::protect)},
              {QStringLiteral("ceilingDbTp"), pretty_json::number(preset.limiterCeilingDbTp())}},
             1)},
        {QStringLiteral("createdAt"), pretty_json::quote(formatUtcTimestamp(preset.createdAt()))},
        {QStringLiteral("updatedAt"), pretty_json::quote(formatUtcTimestamp(preset.updatedAt()))},
    };
    // Extension keys in ascending UTF-16 order; a fixed key is never written twice.
    QList<QPair<QString, const Json*>> extensions;
    // Pointers to the values are collected, so sorting moves only small pairs and copies no JSON.
    for (auto it = preset.extensions().begin(); it != preset.extensions().end(); ++it)
        if (!isFixedKey(it.key())) extensions.append({QString::fromStdString(it.key()), &it.value()});
    // The JSON type keeps keys in insertion order, so without the sort two presets with the same
    // extensions could give different text.
    std::sort(extensions.begin(), extensions.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, value] : extensions) {
        try {
            // Extensions hold arbitrary JSON, so writing one can throw; the exception becomes an
            // Error, and callers deal with a Result as they do for decode.
            root.append({key, pretty_json::value(*value, 1)});
        } catch (const std::invalid_argument& error) {
            return presetFormatError(QStringLiteral("Preset extensions are not JSON encodable: ") +
                                     QString::fromUtf8(error.what()));
        }
    }
    return pretty_json::object(root, 0) + QLatin1Char('\n');
}

Result<EqStoredPreset> EqPresetCodec::decode(const QString& text) {
    Json root;
    // Syntax faults leave the parser as exceptions and are turned into an Error here, so
    // decodeRoot starts from a complete tree.
    try {
        root = Json::parse(text.toStdString());
    } catch (const Json::exception& error) {  // bad syntax, or a number beyond a double's range
        return presetFormatError(QStringLiteral("Invalid preset JSON: ") + QString::fromUtf8(error.what()));
    }
    // Text such as [] or 5 is valid JSON too, but the member readers look keys up by name and need
    // an object.
    if (!root.is_object()) return presetFormatError(QStringLiteral("Preset root must be a JSON object"));
    return decodeRoot(root);
}

}  // namespace torvelina::eq
