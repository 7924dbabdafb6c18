// The network profile from interface names and the kernel's own classification.

#include "app/features/radio/data/radio_network_type_service.h"
#include "tests/support/in_language.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

// Runs the service over a fixed interface list in place of the system's. The lambda owns a copy of
// the list, so the lister does not depend on the caller's argument while the task runs.
RadioNetworkSnapshot profileOf(QList<RadioNetworkInterface> interfaces) {
    RadioNetworkTypeService service([interfaces] { return Result<QList<RadioNetworkInterface>>(interfaces); });
    return testing_support::runTask(service.current());
}

// Leaves the kernel flags at their defaults, so the name is all the service has to go on.
RadioNetworkInterface named(const char* name) { return {.name = QString::fromLatin1(name)}; }

TEST(RadioNetworkProfile, NamesAndKernelClassesGiveKindAndVpn) {
    RadioNetworkInterface wlp = named("wlp2s0");
    wlp.kernelWireless = true;
    RadioNetworkInterface tunnel = named("proxy0");
    tunnel.kernelTunnel = true;
    RadioNetworkInterface modem = named("usb0");
    modem.kernelMobile = true;
    struct Case {
        QList<RadioNetworkInterface> interfaces;
        const char* key;
    };
    // Wi-Fi wins over Ethernet and mobile when several are present, whatever their order in the
    // list. A tunnel does not replace the kind: it adds `+vpn` to the key of the link beside it.
    // Three interfaces also carry a kernel flag, which must lead to the same kinds as a telling
    // name. An empty list is `offline`.
    const Case cases[] = {
        {{named("Ethernet"), named("Wi-Fi")}, "wifi"},
        {{named("Ethernet")}, "ethernet"},
        {{named("wwan0")}, "mobile"},
        {{named("wwan0"), named("WLAN")}, "wifi"},
        {{named("Ethernet"), named("TAP-Windows Adapter")}, "ethernet+vpn"},
        {{named("Wi-Fi"), named("wireguard0")}, "wifi+vpn"},
        {{named("enp3s0")}, "ethernet"},
        {{wlp}, "wifi"},
        {{named("enp3s0"), tunnel}, "ethernet+vpn"},
        {{named("enp3s0"), named("tun0")}, "ethernet+vpn"},
        {{modem}, "mobile"},
        {{}, "offline"},
    };
    for (const Case& c : cases) EXPECT_EQ(profileOf(c.interfaces).profileKey(), QString::fromLatin1(c.key)) << c.key;
}

// A lister that fails and one that finds nothing are told apart: an error gives `unknown`, an
// empty list gives `offline`. The error does not come out of `current()`, which still yields a
// snapshot.
TEST(RadioNetworkProfile, AFailingListerGivesUnknown) {
    RadioNetworkTypeService service([] { return Result<QList<RadioNetworkInterface>>(Error("denied")); });
    const RadioNetworkSnapshot snapshot = testing_support::runTask(service.current());
    EXPECT_EQ(snapshot.kind, RadioNetworkKind::unknown);
    EXPECT_FALSE(snapshot.hasVpn);
    EXPECT_EQ(profileOf({}).kind, RadioNetworkKind::offline);
}

TEST(RadioNetworkProfile, ReadsTheKernelsClassFromSysfs) {
    QTemporaryDir sysfs;
    // Creates one interface directory with one file in it. The file object closes at the end of
    // the call, so its content is on disk before `classified` reads it. A failed assertion in here
    // leaves the lambda, not the test.
    auto make = [&](const char* name, const char* file, const QByteArray& content = {}) {
        QDir().mkpath(sysfs.filePath(QString::fromLatin1(name)));
        QFile f(sysfs.filePath(QString::fromLatin1(name) + QLatin1Char('/') + QString::fromLatin1(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // The wireless entry is left empty, so its presence alone must be enough, while a `uevent`
    // file counts by its DEVTYPE line. The two tunnels are recognised by different files,
    // `tun_flags` for one and `uevent` for the other.
    make("wlp2s0", "phy80211");
    make("wwan0", "uevent", "INTERFACE=wwan0\nDEVTYPE=wwan\n");
    make("tun0", "tun_flags", "0x1001\n");
    make("wg0", "uevent", "DEVTYPE=wireguard\n");
    make("enp3s0", "uevent", "INTERFACE=enp3s0\n");
    EXPECT_TRUE(RadioNetworkTypeService::classified(QStringLiteral("wlp2s0"), sysfs.path()).kernelWireless);
    EXPECT_TRUE(RadioNetworkTypeService::classified(QStringLiteral("wwan0"), sysfs.path()).kernelMobile);
    EXPECT_TRUE(RadioNetworkTypeService::classified(QStringLiteral("tun0"), sysfs.path()).kernelTunnel);
    EXPECT_TRUE(RadioNetworkTypeService::classified(QStringLiteral("wg0"), sysfs.path()).kernelTunnel);
    // Comparing the whole struct shows that no kernel flag was set: a `uevent` without DEVTYPE
    // classifies nothing.
    EXPECT_EQ(RadioNetworkTypeService::classified(QStringLiteral("enp3s0"), sysfs.path()),
              RadioNetworkInterface{.name = QStringLiteral("enp3s0")});
    // An interface without a directory, such as one that vanished after listing, gives a plain
    // named entry and no error.
    EXPECT_EQ(RadioNetworkTypeService::classified(QStringLiteral("gone0"), sysfs.path()),
              RadioNetworkInterface{.name = QStringLiteral("gone0")});
}

TEST(RadioNetworkProfile, TheSystemListerSkipsLoopback) {
    // `systemLister()` returns the lister, and the second pair of parentheses calls it. The result
    // depends on the machine running the test, so the list may be empty and just the absence of
    // `lo` is checked.
    const Result<QList<RadioNetworkInterface>> listed = RadioNetworkTypeService::systemLister()();
    ASSERT_TRUE(listed.ok());
    for (const RadioNetworkInterface& interface : listed.value()) EXPECT_NE(interface.name, QStringLiteral("lo"));
}

class RadioNetworkSnapshotJson : public testing::InLanguage {};

TEST_F(RadioNetworkSnapshotJson, WritesKindLabelVpnAndReadsBackLeniently) {
    const RadioNetworkSnapshot wifi{RadioNetworkKind::wifi, true};
    // Key order is part of the comparison, and the label is written in the language in force.
    // Reading back uses the kind, so the round trip does not hang on the label's wording.
    EXPECT_EQ(wifi.toJson().dump(), R"({"kind":"wifi","label":"Wi-Fi","hasVpn":true})");
    EXPECT_EQ(RadioNetworkSnapshot::fromJson(wifi.toJson()), wifi);
    EXPECT_EQ((RadioNetworkSnapshot{RadioNetworkKind::ethernet, false}).label(), QStringLiteral("Wired network"));
    EXPECT_EQ((RadioNetworkSnapshot{RadioNetworkKind::mobile, false}).label(), QStringLiteral("Mobile network"));
    // A kind of `vpn` has no label of its own and shares the one for an unknown network.
    EXPECT_EQ((RadioNetworkSnapshot{RadioNetworkKind::vpn, false}).label(), QStringLiteral("Network unknown"));
    EXPECT_EQ((RadioNetworkSnapshot{RadioNetworkKind::offline, false}).label(), QStringLiteral("No network"));
    const auto read = [](const char* text) { return RadioNetworkSnapshot::fromJson(nlohmann::ordered_json::parse(text)); };
    // The number 1 is not accepted as true, and an unfamiliar kind becomes `unknown` without
    // throwing. Absent fields fall back the same way, to `unknown` and to no VPN.
    EXPECT_EQ(read(R"({"kind":"satellite","hasVpn":1})"), (RadioNetworkSnapshot{RadioNetworkKind::unknown, false}));
    EXPECT_EQ(read(R"({"hasVpn":true})"), (RadioNetworkSnapshot{RadioNetworkKind::unknown, true}));
    EXPECT_EQ(read(R"({"kind":"offline"})").profileKey(), QStringLiteral("offline"));
}

}  // namespace
}  // namespace torvelina::radio
