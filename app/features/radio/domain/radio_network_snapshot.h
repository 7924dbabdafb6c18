#pragma once
// The network the computer is on at one moment: its kind and whether a VPN is up. Scan reports
// and station rankings are kept per profile key ("wifi", "ethernet+vpn", ...).

#include <QString>

#include <nlohmann/json.hpp>

namespace torvelina::radio {

enum class RadioNetworkKind { wifi, mobile, ethernet, vpn, unknown, offline };

// The kind's stored name ("wifi", "mobile", ...).
QString radioNetworkKindName(RadioNetworkKind kind);

struct RadioNetworkSnapshot {
    RadioNetworkKind kind = RadioNetworkKind::unknown;
    bool hasVpn = false;

    // The kind's name, then "+vpn" when a VPN is up.
    QString profileKey() const;
    // The kind in the language in force.
    QString label() const;

    // "kind", "label" (in the language of the moment), "hasVpn".
    nlohmann::ordered_json toJson() const;
    // An unknown or missing kind reads as `unknown`; the VPN flag only from a JSON true.
    static RadioNetworkSnapshot fromJson(const nlohmann::ordered_json& json);

    bool operator==(const RadioNetworkSnapshot&) const = default;
};

}  // namespace torvelina::radio
