/*
 * Builds a notifier whose inputs a test fully controls, without touching the real network or the
 * user's settings. `SetUp` writes the assets and opens the bundle, which `make` then needs for the
 * catalogs and the built-in stations. The notifier restores stored state while it is constructed,
 * so preferences meant to be restored have to be written before `make`. The interface list and the
 * journal are reached through the fixture, so a test can change or read them afterwards.
 */
#pragma once
// A radio notifier over the fixture catalogs and offline index, a scripted loopback directory,
// preferences in a temporary folder and a network of the test's choosing (Wi-Fi unless changed);
// a test may add to the dependencies before `make`.

#include "app/features/radio/presentation/providers/radio_notifier.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/support/scripted_http_server.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace torvelina::radio {

inline QStringList namesOf(const QList<RadioStation>& stations) {
    QStringList names;
    for (const RadioStation& station : stations) names << station.name;
    return names;
}

class RadioNotifierFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mirror.listening());
        ASSERT_TRUE(testing_support::writeRadioFixtureAssets(assetsDir.path()));
        assets = std::make_unique<AssetBundle>(assetsDir.path());
    }
    // A test may end before calling `make`, which leaves the pointer null.
    void TearDown() override {
        if (notifier) notifier->dispose();
    }
    RadioNotifier& make(const std::function<void(RadioNotifierDependencies&)>& more = {}) {
        RadioNotifierDependencies deps;
        deps.catalogs = std::make_shared<BundledRadioCatalog>(*assets);
        deps.directory = std::make_shared<RadioBrowserService>(std::make_unique<QNetworkAccessManager>(),
                                                               RadioDirectoryMirrors::fromOverride(mirror.baseUrl()));
        deps.preferences = preferences;
        deps.network = std::make_shared<RadioNetworkTypeService>([this] {
            return Result<QList<RadioNetworkInterface>>(interfaces);
        });
        deps.builtIn = RadioBuiltInStations::load(*assets);
        deps.journal = [this](const QString& line) { journal << line; };
        // Runs after the defaults are filled in, so a test can replace any of them as well as add
        // to them.
        if (more) more(deps);
        notifier = std::make_shared<RadioNotifier>(std::move(deps));
        return *notifier;
    }

    // The order of these members matters: `preferences` is loaded from a path inside
    // `preferencesDir`, so the folder has to be declared first.
    QTemporaryDir assetsDir;
    QTemporaryDir preferencesDir;
    std::unique_ptr<AssetBundle> assets;
    std::shared_ptr<PreferencesStore> preferences =
        PreferencesStore::load(preferencesDir.filePath(QString::fromLatin1(PreferencesStore::kFileName)));
    testing_support::ScriptedHttpServer mirror;
    // Read by the lister at each call, so changing it after `make` takes effect the next time the
    // profile is queried.
    QList<RadioNetworkInterface> interfaces{{QStringLiteral("wlan0"), true, false, false}};
    QStringList journal;
    std::shared_ptr<RadioNotifier> notifier;
};

}  // namespace torvelina::radio
