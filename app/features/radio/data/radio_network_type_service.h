#pragma once
// Which kind of network the computer is on, and whether a VPN is up, from the network interfaces
// that hold an address other than a loopback or link-local one. Interface names are tested against
// fragment tables; Linux names ("wlp2s0", "enp3s0") say little, so the kernel's own classification
// of each interface counts too. Never fails: a failing listing gives `unknown`.

#include "app/features/radio/domain/radio_network_snapshot.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace torvelina::radio {

// One connected interface: its name and what the kernel says it is.
struct RadioNetworkInterface {
    QString name;
    bool kernelWireless = false;  // a wireless device ("wireless" or "phy80211" under sysfs)
    bool kernelMobile = false;    // DEVTYPE=wwan
    bool kernelTunnel = false;    // a tun/tap device or a VPN tunnel device type

    bool operator==(const RadioNetworkInterface&) const = default;
};

struct RadioNetworkFragments {
    QStringList vpn;
    QStringList wifi;
    QStringList mobile;

    static const RadioNetworkFragments& builtIn();
};

class RadioNetworkTypeService {
public:
    using Lister = std::function<Result<QList<RadioNetworkInterface>>()>;

    // The system's connected interfaces, each classified from its folder under `sysfsNetDir`.
    static Lister systemLister(const QString& sysfsNetDir);
    static Lister systemLister() { return systemLister(QStringLiteral("/sys/class/net")); }

    explicit RadioNetworkTypeService(Lister lister = systemLister());

    QCoro::Task<RadioNetworkSnapshot> current() const;

    static RadioNetworkSnapshot fromInterfaces(const Result<QList<RadioNetworkInterface>>& listed);
    // What the kernel says of one interface, read from its sysfs folder.
    static RadioNetworkInterface classified(const QString& name, const QString& sysfsNetDir);

private:
    Lister lister_;
};

}  // namespace torvelina::radio
