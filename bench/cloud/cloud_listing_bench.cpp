// Reading a listing once it has arrived: a 2 MB folder-view page with 1000 entries and a bucket
// listing of 1000 keys, each held to 20 ms.

#include "app/core/network/google_drive_public_reader.h"
#include "app/core/network/s3_public_reader.h"
#include "bench/support/bench_goals.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

namespace {

namespace tb = torvelina::bench;

// Builds the page once for its benchmark. Each of the 1000 entries carries 1900 spaces besides its
// markup, which brings the page to a little over 2 MB; with less padding the scan would have less
// to pass over and the 20 ms goal would mean less.
QString folderViewPage() {
    QString page = QStringLiteral("<html><head><title>Big album - Google Drive</title></head><body>");
    // Each entry padded with markup the scan has to pass over, as the service's page has.
    const QString padding(1900, QLatin1Char(' '));
    // The first arg replaces all three %1 markers, so id, link and title share a number: i = 7
    // gives entry-1a2b3c7 and "Track 7 &amp; more.flac". The second arg then fills %2 with the
    // padding.
    for (int i = 0; i < 1000; ++i)
        page += QStringLiteral(R"(<div class="flip-entry" id="entry-1a2b3c%1" tabindex="0"><div class="flip-entry-visual">)"
                               R"(<a href="https://drive.google.com/file/d/1a2b3c%1/view?usp=drive_web" target="_blank">)"
                               R"(<div class="flip-entry-thumb">%2</div><div class="flip-entry-title">Track %1 &amp; more.flac</div>)"
                               R"(</a></div></div>)")
                    .arg(i)
                    .arg(padding);
    return page + QStringLiteral("</body></html>");
}

QString bucketListing() {
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><ListBucketResult><Name>bucket</Name><Prefix>music/</Prefix>)");
    // Each key holds an escaped ampersand and each ETag two escaped quotes, so the text is not
    // free of entities. For i = 5 the key ends in "Track 5.flac" and the size is 30000005.
    for (int i = 0; i < 1000; ++i)
        xml += QStringLiteral("<Contents><Key>music/Artist &amp; Band - Track %1.flac</Key><LastModified>2024-01-01T00:00:00.000Z"
                              "</LastModified><ETag>&quot;0123456789abcdef&quot;</ETag><Size>%2</Size>"
                              "<StorageClass>STANDARD</StorageClass></Contents>")
                   .arg(i)
                   .arg(30000000 + i);
    // IsTruncated false marks this as the whole listing, with no further page to ask for.
    return xml + QStringLiteral("<IsTruncated>false</IsTruncated></ListBucketResult>");
}

void BM_FolderViewPage(benchmark::State& state) {
    const QString page = folderViewPage();
    // Counted as UTF-8 bytes in units of 1e6, and outside the loop, so the conversion is not
    // timed.
    state.counters["pageMB"] = double(page.toUtf8().size()) / 1e6;
    for (auto _ : state) {
        const auto folder = torvelina::GoogleDrivePublicReader::folderOfPage(page, QStringLiteral("dl.example"));
        benchmark::DoNotOptimize(folder.items.size());
    }
}
BENCHMARK(BM_FolderViewPage)->Unit(benchmark::kMillisecond);

void BM_BucketListing(benchmark::State& state) {
    const QString xml = bucketListing();
    for (auto _ : state) {
        // A new folder in each pass: addListing fills the one it is handed, and a reused one would
        // carry earlier entries into later timings.
        torvelina::CloudFolder folder;
        benchmark::DoNotOptimize(torvelina::S3PublicReader::addListing(xml, QStringLiteral("music/"),
                                                                       QStringLiteral("https://h/bucket"), folder));
        benchmark::DoNotOptimize(folder.items.size());
    }
}
BENCHMARK(BM_BucketListing)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The folder page benchmark builds widgets: the one application is a widget application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform setting while this object is constructed, so the variable has to be
    // set before it.
    QApplication application(argc, argv);
    // The range benchmarks report their own goals.
    return tb::runBenchmarksAgainstTimeGoals(argc, argv,
                                             {{"BM_FolderViewPage", 20.0, " ms per listing"},
                                              {"BM_BucketListing", 20.0, " ms per listing"},
                                              {"BM_OpenLinkToListShown", 3000.0, " ms from opening a link to its list"},
                                              {"BM_ModelResetThousandRows", 10.0, " ms per 1000-row model reset"}},
                                             tb::GoalClock::real);
}
