// The cloud folder page: from opening a link to its list shown, for a 100-song folder without a
// manifest or cover behind 50 ms of added delay per answer (pictures from the songs' tags arrive
// after; held to 3 s), and the list model taking a 1000-song listing (held to 10 ms).

#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/presentation/pages/cloud_folder_list_model.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"
#include "bench/support/bench_goals.h"
#include "support/https_stand_in.h"
#include "support/yandex_folder_stand_in.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

namespace {

namespace tb = torvelina::bench;
using testing_support::HttpsStandIn;
using testing_support::StandInRequest;
using testing_support::YandexFolderStandIn;

// Both stubs finish at once and do nothing: the page needs something to call for playback, and no
// player takes part in the measurement.
QCoro::Task<> benchSetPlaylist(QList<torvelina::playback::Track>, int) { co_return; }
QCoro::Task<> benchAddToQueue(torvelina::playback::Track) { co_return; }

// Runs the event loop until `done` holds or `limitMs` pass.
bool spinUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    // The condition is checked before any waiting, so one that already holds costs no pass of the
    // event loop.
    while (!done() && waited.elapsed() < limitMs) {
        // Each pass handles events for about 2 ms and then returns to the check, so a time taken
        // after spinUntil can be late by roughly that much.
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Asked once more, so a condition that came true during the last pass counts even if the limit
    // has passed by then.
    return done();
}

void BM_OpenLinkToListShown(benchmark::State& state) {
    HttpsStandIn server;
    YandexFolderStandIn folders(server);
    // Numbers are padded to three digits, 7 giving "007 Song.mp3", so text order equals number
    // order. The 4096 filler bytes hold no tag, so looking for a picture in a song finds none.
    for (int i = 1; i <= 100; ++i)
        folders.folder("").entries << testing_support::StandInCloudEntry{QStringLiteral("%1 Song.mp3").arg(i, 3, 10, QLatin1Char('0')),
                                                                         false, QByteArray(4096, 'x')};
    // The delay is put on every answer, listings and song reads alike. Requests made one after
    // another add up: three in a row cost at least 150 ms.
    server.setHandler([&folders](const StandInRequest& request) {
        auto answer = folders.answer(request);
        answer.delayMs = 50;
        return answer;
    });
    auto client = torvelina::CloudHttpClient::create(HttpsStandIn::caPem());
    // Only the API host is replaced by the local server; the link opened below keeps its public
    // form.
    torvelina::CloudHosts hosts = torvelina::CloudHosts::builtIn();
    hosts.yandexApi = server.authority();
    QTemporaryDir cache;
    double settledMs = 0;
    for (auto _ : state) {
        // The misses are reached through a static function and outlive the page. Without clearing
        // them, a later iteration would start with what an earlier one had noted.
        torvelina::cloud::CloudSongPictures::misses().clear();
        torvelina::cloud::CloudPlayServices play{{}, benchSetPlaylist, benchAddToQueue};
        QElapsedTimer shown;
        // Started before the page is constructed, so building its widgets and services counts as
        // part of opening the link.
        shown.start();
        torvelina::cloud::CloudFolderPage page(QUrl(QStringLiteral("https://disk.yandex.ru/d/Bench")), QStringLiteral("Bench"),
                                               torvelina::cloud::cloudFolderPageServices(*client, hosts, cache.path(), play),
                                               nullptr, {});
        bool settled = false;
        // Connected before the event loop runs, so that the signal is not missed while spinUntil
        // waits for the list.
        QObject::connect(&page, &torvelina::cloud::CloudFolderPage::presentationSettled, [&settled] { settled = true; });
        page.resize(900, 700);
        page.show();
        if (!spinUntil([&] { return page.body() == torvelina::cloud::CloudFolderPage::Body::list; }, 20000)) {
            state.SkipWithError("the list was not shown");
            return;
        }
        // Manual time is given in seconds: 350,000,000 ns become 0.35. It is taken before the wait
        // for pictures, which therefore stays out of the result held to the goal.
        state.SetIterationTime(double(shown.nsecsElapsed()) / 1e9);
        // The same timer runs on, so this figure includes the time to the list. Each iteration
        // overwrites it, and the last one is reported.
        spinUntil([&] { return settled; }, 60000);
        settledMs = double(shown.nsecsElapsed()) / 1e6;
    }
    tb::reportFigure("open link to all song pictures looked for (100 songs, 50 ms delay)", settledMs, "ms");
}
// Manual timing makes the benchmark use the value set in the loop, leaving out the clearing of
// misses, the wait for pictures and the page's destruction.
BENCHMARK(BM_OpenLinkToListShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ModelResetThousandRows(benchmark::State& state) {
    QList<torvelina::CloudItem> songs;
    for (int i = 0; i < 1000; ++i)
        songs << torvelina::CloudItem{QStringLiteral("%1 A Song With A Long Name.flac").arg(i), QStringLiteral("/%1.flac").arg(i),
                                      QStringLiteral("https://h/%1.flac").arg(i), 30'000'000 + i, false};
    torvelina::cloud::CloudFolderListModel model;
    const QUrl link(QStringLiteral("https://disk.yandex.ru/d/Bench"));
    for (auto _ : state) {
        // The songs are built once before the loop, so the timing covers handing the same 1000
        // rows to the model and asking for its row count.
        model.setFolder(link, {}, songs, false, QString());
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ModelResetThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace
