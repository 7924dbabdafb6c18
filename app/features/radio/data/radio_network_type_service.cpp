/*
 * Works out one network snapshot, a kind plus a VPN flag, from the connected interfaces. A lister
 * gathers them, dropping those without a usable address and reading the kernel's sysfs folder for
 * the rest. fromInterfaces then folds the list into the answer, where either a name fragment or a
 * kernel flag is enough as evidence. The lister is a plain function held by the service, so the
 * folding works on any list, wherever it came from.
 */
#include "app/features/radio/data/radio_network_type_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>

#include <algorithm>

namespace torvelina::radio {

namespace {

// Substring match, case-sensitive: the caller lower-cases the name, so the fragments must be lower
// case too.
bool holdsFragment(const QString& name, const QStringList& fragments) {
    return std::any_of(fragments.begin(), fragments.end(), [&](const QString& f) { return name.contains(f); });
}

// The DEVTYPE of an interface's uevent file, lower-cased; "" when it names none.
QString ueventDevType(const QDir& folder) {
    // A missing or unreadable file gives the same "" as a file without DEVTYPE, so the caller
    // needs no error path. The first DEVTYPE line wins; mid(8) cuts off the eight characters of
    // "DEVTYPE=", so "DEVTYPE=wwan" gives "wwan".
    QFile uevent(folder.filePath(QStringLiteral("uevent")));
    if (!uevent.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : uevent.readAll().split('\n'))
        if (line.startsWith("DEVTYPE=")) return QString::fromLatin1(line.mid(8)).trimmed().toLower();
    return {};
}

bool isRoutableAddress(const QHostAddress& address) {
    return !address.isLoopback() && !address.isLinkLocal();
}

}  // namespace

const RadioNetworkFragments& RadioNetworkFragments::builtIn() {
    // Built once, on the first call, and shared from then on, so the returned reference stays
    // valid. A fragment matches anywhere in a name: "wg" finds "wg0", but no wifi fragment finds
    // "wlp2s0", which needs the kernel's flag.
    static const RadioNetworkFragments fragments{
        {QStringLiteral("tun"), QStringLiteral("tap"), QStringLiteral("vpn"), QStringLiteral("amnezia"),
         QStringLiteral("wireguard"), QStringLiteral("wg"), QStringLiteral("openvpn"), QStringLiteral("outline"),
         QStringLiteral("hiddify"), QStringLiteral("sing-box"), QStringLiteral("xray"), QStringLiteral("proton"),
         QStringLiteral("nord")},
        {QStringLiteral("wlan"), QStringLiteral("wi-fi"), QStringLiteral("wifi"), QStringLiteral("wireless")},
        {QStringLiteral("rmnet"), QStringLiteral("ccmni"), QStringLiteral("cell"), QStringLiteral("wwan"),
         QStringLiteral("pdp")},
    };
    return fragments;
}

RadioNetworkTypeService::RadioNetworkTypeService(Lister lister) : lister_(std::move(lister)) {}

// Nothing is awaited here: the lister runs synchronously, on the calling thread. An empty lister
// becomes an error instead of a call on an empty std::function, which would throw.
QCoro::Task<RadioNetworkSnapshot> RadioNetworkTypeService::current() const {
    co_return fromInterfaces(lister_ ? lister_() : Result<QList<RadioNetworkInterface>>(Error("no lister")));
}

RadioNetworkSnapshot RadioNetworkTypeService::fromInterfaces(const Result<QList<RadioNetworkInterface>>& listed) {
    // A failed listing and an empty one must stay apart: the first says nothing about the network,
    // the second says that no interface is connected.
    if (!listed) return {RadioNetworkKind::unknown, false};
    if (listed.value().isEmpty()) return {RadioNetworkKind::offline, false};
    const RadioNetworkFragments& fragments = RadioNetworkFragments::builtIn();
    bool vpn = false;
    bool wifi = false;
    bool mobile = false;
    // The flags gather over the whole list, so the order of interfaces does not matter. A wireless
    // "wlp2s0" beside "wg0" gives wifi with vpn set.
    for (const RadioNetworkInterface& interface : listed.value()) {
        const QString name = interface.name.toLower();
        vpn = vpn || interface.kernelTunnel || holdsFragment(name, fragments.vpn);
        wifi = wifi || interface.kernelWireless || holdsFragment(name, fragments.wifi);
        mobile = mobile || interface.kernelMobile || holdsFragment(name, fragments.mobile);
    }
    // Wifi wins over mobile when both are up, and ethernet is what remains when neither left a
    // trace, as with "enp3s0". A tunnel sets only the vpn flag and never decides the kind.
    const RadioNetworkKind kind =
        wifi ? RadioNetworkKind::wifi : mobile ? RadioNetworkKind::mobile : RadioNetworkKind::ethernet;
    return {kind, vpn};
}

// Without a sysfs folder for the name each check comes out false, and the interface is then judged
// by its name alone.
RadioNetworkInterface RadioNetworkTypeService::classified(const QString& name, const QString& sysfsNetDir) {
    RadioNetworkInterface interface{.name = name};
    const QDir folder(QDir(sysfsNetDir).filePath(name));
    const QString devType = ueventDevType(folder);
    interface.kernelWireless = QFileInfo::exists(folder.filePath(QStringLiteral("wireless"))) ||
                               QFileInfo::exists(folder.filePath(QStringLiteral("phy80211"))) ||
                               devType == QLatin1String("wlan");
    interface.kernelMobile = devType == QLatin1String("wwan");
    // tun and tap devices carry tun_flags; WireGuard names its own device type.
    interface.kernelTunnel = QFileInfo::exists(folder.filePath(QStringLiteral("tun_flags"))) ||
                             devType == QLatin1String("wireguard");
    return interface;
}

RadioNetworkTypeService::Lister RadioNetworkTypeService::systemLister(const QString& sysfsNetDir) {
    // The folder path is captured by value because the lister outlives this call. Each run lists
    // the interfaces anew, so a later call sees a changed network.
    return [sysfsNetDir]() -> Result<QList<RadioNetworkInterface>> {
        QList<RadioNetworkInterface> connected;
        for (const QNetworkInterface& system : QNetworkInterface::allInterfaces()) {
            const QList<QNetworkAddressEntry> entries = system.addressEntries();
            // One usable address is enough to keep an interface, even beside link-local ones.
            // none_of is true for an empty list, so an interface without addresses is skipped as
            // well; this is what lets an empty result mean offline.
            if (std::none_of(entries.begin(), entries.end(),
                             [](const QNetworkAddressEntry& e) { return isRoutableAddress(e.ip()); }))
                continue;
            connected << classified(system.name(), sysfsNetDir);
        }
        return connected;
    };
}

}  // namespace torvelina::radio
