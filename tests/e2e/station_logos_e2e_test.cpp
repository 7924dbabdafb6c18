// Station logos in the running program: a favourite whose icon address is on a loopback server
// shows that picture in its radio page row instead of the letter badge, the logo cache holds the
// picture and its record under the station's key, and the next start shows it again without asking
// the server.

#include "app/core/storage/preference_keys.h"
#include "app/features/radio/data/radio_preference_lists.h"
#include "app/features/radio/data/station_logo_cache_service.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/features/radio/presentation/widgets/radio_station_delegate.h"
#include "app/features/radio/presentation/widgets/radio_station_list_model.h"
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"
#include "app/features/radio/presentation/widgets/station_logo_pictures.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/radio_e2e_fixture.h"
#include "e2e/support/screenshot_dir.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/test_bytes.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <nlohmann/json.hpp>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Colour handed to the served PNG. PNG is lossless, so the painted pixel can be compared for
// equality, without a tolerance.
const QColor kLogoColour(12, 200, 70);

class StationLogosEndToEndTest : public RadioEndToEndTest {
protected:
    // Null when the radio page could not be opened, so callers assert on the result before using
    // it.
    RadioPage* openMine(InProcessProgram& program) {
        program.window().resize(1400, 900);
        RadioPage* page = openRadioPage(program);
        if (!page) return nullptr;
        QTest::mouseClick(page->tab(radio::RadioMode::favorites), Qt::LeftButton);
        // One is the number of favourites the test stored. A timeout here is not reported: the
        // caller still gets the page, and its own wait for the logo is what fails.
        InProcessProgram::waitUntil([&] { return page->list()->stationModel()->stations().size() == 1; }, 10s);
        return page;
    }
    // The colour at the middle of the row's logo square, as the list paints it.
    static QColor logoCentre(RadioPage& page, const QString& stationId) {
        const QRect row = page.list()->rowRect(stationId);
        const QImage shown = page.list()->viewport()->grab().toImage();
        // 28 is half of the 56 that showsLogo asks for, added to the square's inset of 10: in a
        // row starting at x = 0 the probe is at x = 38.
        const QPoint centre(row.left() + 10 + 28, row.top() + kRadioRowHeight / 2);
        // The grabbed image is in device pixels, the row's rectangle in logical ones: at a ratio
        // of 2 the point (38, 40) is read at (76, 80).
        return shown.pixelColor(centre * shown.devicePixelRatio());
    }
    // True once the model's logo store has a picture for the station, which does not yet mean that
    // the row was repainted with it; false while the model has no store.
    static bool showsLogo(RadioPage& page, const radio::RadioStation& station) {
        radio::StationLogoPictures* logos = page.list()->stationModel()->logos();
        return logos && logos->picture(station, 56).has_value();
    }
};

TEST_F(StationLogosEndToEndTest, AFavouritesIconIsFetchedOnceShownInItsRowAndKeptForTheNextStart) {
    ScriptedHttpServer icons;
    ASSERT_TRUE(icons.listening());
    icons.setFallback(ScriptedReply{ScriptedReply::Kind::answer, 200, testing_support::pngBytes(QSize(96, 96), kLogoColour), "image/png", {}});
    radio::RadioStation station;
    station.id = QStringLiteral("custom_logo");
    station.name = QStringLiteral("Logo Loopback FM");
    // Nothing is played in this test; the address matters as the source of the cache key below.
    station.streamUrl = QStringLiteral("http://127.0.0.1:9/live");
    station.faviconUrl = icons.baseUrl() + QStringLiteral("/icon.png");
    ASSERT_TRUE(radio::RadioPreferenceLists::saveStations(*data.preferences(), prefs::radioFavoriteStationsV1.key(),
                                                          {station}));
    // The key comes from the stream address, not from the station's id or its icon address, and
    // names both cache files.
    const QString key = radio::StationLogoCacheService::stableKey(station.streamUrl);
    const QString folder = home.supportDirectory() + QStringLiteral("/station_logos/");

    pointThisProcessAtTheHome();
    {
        // Confined to this block so that it is destroyed before the second program starts on the
        // same home; the icon server outlives both.
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        RadioPage* page = openMine(program);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return showsLogo(*page, station); }, 15s))
            << icons.requests().size() << " requests";
        // The condition never holds, so this lasts the full 200 ms and gives the list time to
        // repaint before its pixels are read.
        InProcessProgram::waitUntil([] { return false; }, 200ms);
        EXPECT_EQ(logoCentre(*page, station.id), kLogoColour) << "the row paints the logo, not the letter badge";
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_station_logo.png")));
        // Fatal on a mismatch because the next line reads the first request.
        ASSERT_EQ(icons.requests().size(), 1);
        EXPECT_EQ(icons.requests()[0].path, QStringLiteral("/icon.png"));
        QFile record(folder + key + QStringLiteral(".json"));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        // Compared byte for byte: a change in the record's key order or spacing fails here too.
        EXPECT_EQ(record.readAll(), R"({"status":"ready","source":"catalog","width":96,"height":96})");
        QFile picture(folder + key + QStringLiteral(".image"));
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        // The cache keeps the bytes as served, not a re-encoded picture.
        EXPECT_EQ(picture.readAll(), testing_support::pngBytes(QSize(96, 96), kLogoColour));
    }

    // The server still listens, so a second fetch would succeed and show up in the request count
    // instead of as a missing logo.
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    RadioPage* page = openMine(again);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return showsLogo(*page, station); }, 10s));
    InProcessProgram::waitUntil([] { return false; }, 200ms);
    EXPECT_EQ(logoCentre(*page, station.id), kLogoColour);
    // The server's list spans both starts, hence still one and not zero.
    EXPECT_EQ(icons.requests().size(), 1) << "the second start asked the server again";
}

}  // namespace
}  // namespace torvelina::e2e
