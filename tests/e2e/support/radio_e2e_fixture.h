#pragma once
// Radio cases in the running program: the fixture station catalogs stand for the whole suite (the
// asset bundle is chosen once per process), and the public directory is a port nobody answers.

#include "app/core/assets/asset_bundle.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/radio/data/radio_directory_mirrors.h"
#include "app/features/radio/domain/radio_station.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/support/scripted_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::e2e {

inline bool writeFixtureText(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A user's station on a loopback stream address.
inline radio::RadioStation loopbackStation(const char* id, const char* name, const QString& url) {
    radio::RadioStation station;
    station.id = QString::fromLatin1(id);
    station.name = QString::fromLatin1(name);
    station.streamUrl = url;
    return station;
}

class RadioEndToEndTest : public EndToEndTest {
protected:
    static void SetUpTestSuite() {
        assets_ = new QTemporaryDir;
        ASSERT_TRUE(testing_support::writeRadioFixtureAssets(assets_->path()));
        qputenv(AssetBundle::kOverrideVariable, QFile::encodeName(assets_->path()));
    }
    static void TearDownTestSuite() {
        delete assets_;
        assets_ = nullptr;
    }
    void SetUp() override {
        // Its port is closed again at once.
        testing_support::ScriptedHttpServer directory;
        ASSERT_TRUE(directory.listening());
        directoryBase_ = directory.baseUrl();
        directory.close();
        qputenv(radio::RadioDirectoryMirrors::kOverrideVariable, directoryBase_.toUtf8());
    }
    void TearDown() override { qunsetenv(radio::RadioDirectoryMirrors::kOverrideVariable); }

    // The radar's world map the program ships, among the fixture assets.
    static void useShippedRadarMap() {
        const QString map = QStringLiteral("/branding/ether_radar_world.png");
        QDir(assets_->path()).mkpath(QStringLiteral("branding"));
        QFile::remove(assets_->path() + map);
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/assets") + map, assets_->path() + map);
    }

    // The radio page, opened from the navigation; none when it does not show within 10 s.
    static RadioPage* openRadioPage(InProcessProgram& program) {
        auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
        if (!shell) return nullptr;
        shell->navigationPane()->button(DesktopSection::radio)->click();
        RadioPage* page = nullptr;
        InProcessProgram::waitUntil([&] {
            page = program.find<RadioPage>(QStringLiteral("page_radio"));
            return page && page->isVisible();
        }, std::chrono::seconds(10));
        return page;
    }

    static inline QTemporaryDir* assets_ = nullptr;
    QString directoryBase_;
};

}  // namespace torvelina::e2e
