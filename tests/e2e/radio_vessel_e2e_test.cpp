// A station on the player page in the running program: a favourite on a loopback host, whose
// shipped clear logo is a magenta disc, is played from the radio page; the player page then shows
// in place of the artwork the radar with the station's face grown in at its centre (magenta there
// on screen) and the read-outs with the live numbers over it. Screenshots of the page.

#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/player/presentation/widgets/album_art_widget.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/radio_page_rules.h"
#include "app/features/radio/presentation/widgets/ether_radar_scope.h"
#include "app/features/radio/presentation/widgets/live_buffer_gauge.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/features/radio/presentation/widgets/radio_radar_telemetry.h"
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"
#include "app/features/radio/presentation/widgets/station_face_in_radar_center.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/radio_e2e_fixture.h"
#include "e2e/support/screenshot_dir.h"
#include "tests/support/scripted_http_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// In ARGB order this is alpha 255, red 255, green 0, blue 255. The logo is painted with it, and
// the screenshot is checked against it.
constexpr QRgb kFaceMagenta = 0xFFFF00FF;

// Prepares the logo image and remembers the logo catalog, which the test then replaces with one
// naming its own station. The assets directory is static, so the catalog has to be put back for
// whatever uses it next.
class RadioVesselEndToEndTest : public RadioEndToEndTest {
protected:
    void SetUp() override {
        RadioEndToEndTest::SetUp();
        useShippedRadarMap();
        // The clear logo: a magenta disc on transparency.
        QDir(assets_->path()).mkpath(QStringLiteral("radio/logos"));
        // The format carries alpha and the image is filled first, because a new QImage starts with
        // undefined pixels. The disc spans 8 to 248 in both directions, which leaves the corners
        // transparent.
        QImage face(256, 256, QImage::Format_ARGB32_Premultiplied);
        face.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is saved.
            QPainter p(&face);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kFaceMagenta));
            p.drawEllipse(QRectF(8, 8, 240, 240));
        }
        ASSERT_TRUE(face.save(assets_->path() + QStringLiteral("/radio/logos/face.png")));
        // The bytes are read before the test overwrites the file. If the file cannot be opened
        // they stay empty, which TearDown takes to mean that there was no catalog.
        QFile catalog(logoCatalog());
        if (catalog.open(QIODevice::ReadOnly)) shippedLogos_ = catalog.readAll();
    }
    // Runs even when SetUp or the test stopped at a failed assertion. With nothing remembered it
    // writes a catalog without stations, so the test's own entry does not stay behind. The base
    // class is torn down last, since the path comes from its assets directory.
    void TearDown() override {
        writeFixtureText(logoCatalog(), shippedLogos_.isEmpty() ? QByteArray(R"({"stations":{}})") : shippedLogos_);
        RadioEndToEndTest::TearDown();
    }
    static QString logoCatalog() { return assets_->path() + QStringLiteral("/radio/logo-assets.json"); }

    QByteArray shippedLogos_;
};

TEST_F(RadioVesselEndToEndTest, APlayingStationShowsItsFaceAndLiveReadOutsOnThePlayerPage) {
    const Chirp chirp{.startHz = 440.0, .slopeHzPerSecond = 10.0, .amplitude = 0.25, .seconds = 40.0};
    QFile tone(chirpFile(QStringLiteral("station tone.flac"), chirp));
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    ScriptedHttpServer server;
    ASSERT_TRUE(server.listening());
    server.setFallback(ScriptedReply{ScriptedReply::Kind::answer, 200, tone.readAll(), "audio/flac", {}});
    const radio::RadioStation station =
        loopbackStation("custom_face", "Magenta Wave", server.baseUrl() + QStringLiteral("/live"));
    // The favourite goes into the stored preferences before the program starts, so it is there
    // when the favourites tab is opened.
    ASSERT_TRUE(radio::RadioPreferenceLists::saveStations(*data.preferences(), prefs::radioFavoriteStationsV1.key(),
                                                          {station}));
    // The catalog finds a logo by the station's stream address, which is known only once the
    // server is listening, so the entry is written here and not in SetUp. The ordinary and the
    // clear logo name the same picture.
    ASSERT_TRUE(writeFixtureText(logoCatalog(), QStringLiteral(R"({"stations":{"%1":{"asset":"radio/logos/face.png","clear":"radio/logos/face.png"}}})")
                                                    .arg(station.streamUrl)
                                                    .toUtf8()));
    pointThisProcessAtTheHome();

    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1400, 900);
    RadioPage* radioPage = openRadioPage(program);
    ASSERT_NE(radioPage, nullptr);
    QTest::mouseClick(radioPage->tab(radio::RadioMode::favorites), Qt::LeftButton);
    // The list gives a valid rectangle for the station only once it holds its row, so this wait
    // must come before the click position is worked out.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return radioPage->list()->rowRect(station.id).isValid(); }, 10s));
    const QRect row = radioPage->list()->rowRect(station.id);
    // The click goes to the list's viewport because the rows are addressed by rectangle and not as
    // widgets. In a row 900 wide starting at 0, it lands at x = 300, half a row height below the
    // top.
    QTest::mouseClick(radioPage->list()->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() + row.width() / 3, row.top() + kRadioRowHeight / 2));
    ASSERT_TRUE(heardInProcess(kRate / 2, 60s)) << "nothing heard";

    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    shell->navigationPane()->button(DesktopSection::player)->click();
    auto* page = program.find<player::PlayerPage>(QStringLiteral("page_player"));
    ASSERT_TRUE(page && InProcessProgram::waitUntil([&] { return page->isVisible(); }, 10s));
    // The radar, the face and the read-outs are searched for beneath the artwork widget, which
    // also shows that they stand in the artwork's place and not elsewhere on the page.
    auto* art = page->findChild<player::AlbumArtWidget*>(QStringLiteral("playerAlbumArt"));
    ASSERT_NE(art, nullptr);
    auto* vessel = art->findChild<EtherRadarScope*>(QStringLiteral("playerRadioVessel"));
    auto* face = art->findChild<radio::StationFaceInRadarCenter*>(QStringLiteral("stationFaceInRadarCenter"));
    auto* telemetry = art->findChild<radio::RadioRadarTelemetry*>(QStringLiteral("radioRadarTelemetry"));
    ASSERT_TRUE(vessel && face && telemetry);
    EXPECT_TRUE(vessel->isVisible());
    EXPECT_TRUE(telemetry->isVisible());

    // The live numbers replace the searching view; the face grows in whole.
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return !telemetry->searching(); }, 20s));
    EXPECT_TRUE(telemetry->gauge()->isVisible());
    EXPECT_EQ(telemetry->title(), station.name);
    // Waits for the growth to end at exactly 1.0, since a shot taken earlier could catch the disc
    // too small or half drawn.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return face->showsFace() && face->growIn() == 1.0; }, 20s))
        << face->assetPath().value_or(QStringLiteral("no face")).toStdString();
    EXPECT_EQ(face->assetPath(), QStringLiteral("radio/logos/face.png"));

    // The condition is never met, so this is a plain pause of 500 ms that lets the page settle
    // before the shot.
    InProcessProgram::waitUntil([] { return false; }, 500ms);
    const QImage shot = program.screenshot();
    EXPECT_TRUE(shot.save(screenshotDir() + QStringLiteral("/player_page_station.png")));
    // On screen: magenta at the radar's centre, none at its corner.
    const double ratio = shot.devicePixelRatio();
    // The widget's point is first mapped to the window, then scaled to the pixels of the shot. At
    // a ratio of 1.5 the window point (400, 300) is read at (600, 450).
    const QPoint centre = art->mapTo(&program.window(), art->square().center());
    const QColor atCentre = shot.pixelColor(centre * ratio);
    // The limits leave room for blending and scaling: the colour must be clearly magenta, not
    // exactly 255, 0, 255.
    EXPECT_GT(atCentre.red(), 200) << atCentre.name().toStdString();
    EXPECT_LT(atCentre.green(), 80) << atCentre.name().toStdString();
    EXPECT_GT(atCentre.blue(), 200) << atCentre.name().toStdString();
    // Taken 30 units in from the square's top left. Magenta here would mean that the face fills
    // the square instead of sitting at its centre.
    const QPoint corner = art->mapTo(&program.window(), art->square().topLeft() + QPoint(30, 30));
    EXPECT_NE(shot.pixelColor(corner * ratio).rgb(), QColor::fromRgba(kFaceMagenta).rgb());

    // The smaller window is only photographed: the check is that the picture was saved, not what
    // it shows.
    program.window().resize(1000, 700);
    InProcessProgram::waitUntil([] { return false; }, 500ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/player_page_station_1000x700.png")));
}

}  // namespace
}  // namespace torvelina::e2e
