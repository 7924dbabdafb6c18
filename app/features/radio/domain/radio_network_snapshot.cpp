/*
 * Turns a network snapshot into the key its data is stored under, into a text for the user and
 * into JSON and back. The stored names all come from radioNetworkKindName(), which the reader also
 * uses to recognize them, so writing and reading cannot drift apart. The localized label is
 * written but not read back.
 */
#include "app/features/radio/domain/radio_network_snapshot.h"

#include "app/core/localization/l10n.h"

namespace torvelina::radio {

namespace {

// The kinds fromJson() can recognize. One that is missing here would still be written under its
// name but would read back as `unknown`.
constexpr RadioNetworkKind kNetworkKinds[] = {RadioNetworkKind::wifi,     RadioNetworkKind::mobile,
                                              RadioNetworkKind::ethernet, RadioNetworkKind::vpn,
                                              RadioNetworkKind::unknown,  RadioNetworkKind::offline};

}  // namespace

// These names are part of profile keys and stored JSON, so they must not change with the language,
// and renaming one cuts off the data kept under it.
QString radioNetworkKindName(RadioNetworkKind kind) {
    switch (kind) {
        case RadioNetworkKind::wifi: return QStringLiteral("wifi");
        case RadioNetworkKind::mobile: return QStringLiteral("mobile");
        case RadioNetworkKind::ethernet: return QStringLiteral("ethernet");
        case RadioNetworkKind::vpn: return QStringLiteral("vpn");
        case RadioNetworkKind::unknown: return QStringLiteral("unknown");
        case RadioNetworkKind::offline: return QStringLiteral("offline");
    }
    return QStringLiteral("unknown");
}

QString RadioNetworkSnapshot::profileKey() const {
    // The flag is added whatever the kind is, so a `vpn` kind with the flag set gives "vpn+vpn".
    return radioNetworkKindName(kind) + (hasVpn ? QStringLiteral("+vpn") : QString());
}

QString RadioNetworkSnapshot::label() const {
    const AppLocalizations& l = L10n::current();
    switch (kind) {
        case RadioNetworkKind::wifi: return QStringLiteral("Wi-Fi");
        case RadioNetworkKind::mobile: return l.networkMobile();
        case RadioNetworkKind::ethernet: return l.networkEthernet();
        // A VPN kind does not tell which network lies beneath it, so it shares the text for
        // unknown.
        case RadioNetworkKind::vpn:
        case RadioNetworkKind::unknown: return l.networkUnknown();
        case RadioNetworkKind::offline: return l.networkOffline();
    }
    return l.networkUnknown();
}

nlohmann::ordered_json RadioNetworkSnapshot::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["kind"] = radioNetworkKindName(kind).toStdString();
    json["label"] = label().toStdString();
    json["hasVpn"] = hasVpn;
    return json;
}

RadioNetworkSnapshot RadioNetworkSnapshot::fromJson(const nlohmann::ordered_json& json) {
    RadioNetworkSnapshot snapshot;
    if (!json.is_object()) return snapshot;
    // The type is checked first because get_ref throws on a value that is not a string. A name
    // that no candidate has leaves the default, `unknown`.
    if (const auto kind = json.find("kind"); kind != json.end() && kind->is_string()) {
        const QString name = QString::fromStdString(kind->get_ref<const std::string&>());
        for (RadioNetworkKind candidate : kNetworkKinds)
            if (radioNetworkKindName(candidate) == name) snapshot.kind = candidate;
    }
    const auto vpn = json.find("hasVpn");
    snapshot.hasVpn = vpn != json.end() && vpn->is_boolean() && vpn->get<bool>();
    return snapshot;
}

}  // namespace torvelina::radio
