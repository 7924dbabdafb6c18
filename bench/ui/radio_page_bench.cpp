// The radio page against its goals with 5,000 stations: the first paint (goal under 50 ms), one
// scroll frame (p95 under 4 ms), and how many rows a change of the playing station's live
// numbers repaints (goal: the playing row alone). Times are the UI thread's CPU time, so the
// shared machine's other work does not count against them; the first paint's wall time is
// reported beside it.

#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/radio_relay_provider.h"
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"
#include "bench/ui/scroll_frames.h"
#include "tests/support/shown_radio_notifier.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace torvelina;
using bench::GoalDirection;

constexpr int kRadioStations = 5000;
constexpr QSize kRadioPageSize(1400, 900);
const char* const kStationWords[] = {"Amber", "Birch", "Cedar", "Delta", "Ember", "Fjord", "Grove", "Harbor", "Isle", "Juniper",
                              "Kestrel", "Lumen", "Meadow", "Nova", "Orbit", "Pulse", "Quartz", "Radius", "Solace", "Tide"};
const char* const kStationCountries[] = {"Germany", "France", "Россия", "Japan", "Brazil", "Canada", ""};

// Stations of every kind a catalog holds: lossless ones with depth and rate, lossy ones with a
// bitrate, some without facts; every third one measured by a scan, so its row shows a badge.
radio::RadioState generatedRadio(int count) {
    radio::RadioState state;
    state.mode = radio::RadioMode::world;
    for (int i = 0; i < count; ++i) {
        radio::RadioStation s;
        s.id = QStringLiteral("bench_%1").arg(i);
        s.name = QStringLiteral("%1 %2 FM %3")
                     .arg(QLatin1String(kStationWords[(i * 7) % 20]), QLatin1String(kStationWords[(i / 20) % 20]))
                     .arg(i);
        s.streamUrl = QStringLiteral("http://radio.test/stream/%1").arg(i);
        s.country = QString::fromUtf8(kStationCountries[i % 7]);
        switch (i % 4) {
            case 0:
                s.codec = QStringLiteral("FLAC");
                s.bitDepth = 24;
                s.sampleRateHz = 96000;
                break;
            case 1:
                s.codec = QStringLiteral("MP3");
                s.bitrate = 320;
                break;
            case 2:
                s.codec = QStringLiteral("AAC");
                s.bitrate = 128;
                s.sampleRateHz = 48000;
                break;
            default:
                break;
        }
        state.stations << s;
        if (i % 3 == 0) {
            radio::RadioScanMeasurement m;
            m.streamUrl = s.streamUrl;
            m.responded = true;
            m.ttfbMs = 200 + (i * 37) % 1400;
            m.qualityAttempted = m.qualityChecked = i % 2 == 0;
            m.receiveKbps = 400;
            state.scanMeasurements.insert(s.streamUrl, m);
        }
    }
    return state;
}

const radio::RadioState& radioOf5000() {
    static const radio::RadioState state = generatedRadio(kRadioStations);
    return state;
}

void settleRadioPage() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A container whose radio shows the generated stations. What the page watches is made before any
// timing: in the program the player and the radio exist before the page is first shown.
struct ShownRadio {
    testing::TempPreferences prefs;
    std::shared_ptr<ProviderContainer> container;
    ShownRadio() {
        std::vector<Override> overrides = prefs.overrides();
        overrides.push_back(radio::radioProvider.overrideWith(
            [](Ref&) { return std::make_shared<::testing_support::ShownRadioNotifier>(radioOf5000()); }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        (void)container->read(radio::radioProvider);
        (void)container->read(playback::playerProvider);
        (void)container->read(radio::radioLiveNumbersProvider);
        (void)container->read(radio::radioStartupProgressProvider);
        (void)container->read(radio::radioRelayProvider);
    }
    ~ShownRadio() { container->dispose(); }
};

// The page shown at the desktop's size over the generated stations, settled.
struct ShownPage {
    ShownRadio shown;
    std::unique_ptr<RadioPage> page = std::make_unique<RadioPage>(shown.container.get());
    ShownPage() {
        page->resize(kRadioPageSize);
        page->show();
        settleRadioPage();
    }
    ~ShownPage() {
        page.reset();  // before its container
        settleRadioPage();
    }
};

void BM_RadioPageFirstPaint(benchmark::State& state) {
    // Fonts, icons and styles load once per program, before the radio page is first shown.
    { ShownPage warm; }
    double cpuMs = 0;
    double wallMs = 0;
    for (auto _ : state) {
        ShownRadio shown;
        QElapsedTimer wall;
        wall.start();
        const double cpuStart = bench::threadCpuSeconds();
        auto page = std::make_unique<RadioPage>(shown.container.get());
        page->resize(kRadioPageSize);
        page->show();
        QImage frame(kRadioPageSize, QImage::Format_ARGB32_Premultiplied);
        page->render(&frame);
        cpuMs += (bench::threadCpuSeconds() - cpuStart) * 1000.0;
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        settleRadioPage();
        page.reset();
        settleRadioPage();
    }
    const double runs = double(state.iterations());
    bench::reportGoal("radio page first paint, 5,000 stations", cpuMs / runs, "ms", GoalDirection::atMost, 50);
    bench::reportFigure("radio page first paint, 5,000 stations, wall time", wallMs / runs, "ms");
}
BENCHMARK(BM_RadioPageFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RadioPageScrollFrame(benchmark::State& state) {
    ShownPage shown;
    RadioStationListView& list = *shown.page->list();
    // One notch of the wheel: three steps of the bar.
    const int notch = list.verticalScrollBar()->singleStep() * 3;
    double p95 = 0;
    for (auto _ : state) p95 = bench::scrollFrameP95(list, notch);
    bench::reportGoal("radio page scroll frame, p95", p95, "ms", GoalDirection::atMost, 4);
}
BENCHMARK(BM_RadioPageScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Counts the rows the list paints.
class CountingDelegate : public RadioStationDelegate {
public:
    using RadioStationDelegate::RadioStationDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++painted;
        RadioStationDelegate::paint(painter, option, index);
    }
    mutable int painted = 0;
};

void BM_RadioLiveNumbersRepaint(benchmark::State& state) {
    ShownPage shown;
    RadioStationListView& list = *shown.page->list();
    auto* counting = new CountingDelegate(list.stationModel(), &list);
    list.setItemDelegate(counting);
    // What the page hands the list while the third listed station plays.
    RadioRowFacts facts = list.stationModel()->facts();
    facts.currentStationId = shown.page->displayed()[2].id;
    facts.liveNumbers = radio::RadioLiveNumbers{320, 320, 4.0};
    list.setFacts(facts);
    settleRadioPage();
    qint64 changes = 0;
    qint64 rows = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        // The next visible change: a quarter second more reserve, another receive speed.
        facts.liveNumbers->bufferSeconds += 0.25;
        facts.liveNumbers->netSpeedKbps = 300 + 10 * (changes % 5);
        counting->painted = 0;
        const double start = bench::threadCpuSeconds();
        list.setFacts(facts);
        QApplication::processEvents();
        cpuMs += (bench::threadCpuSeconds() - start) * 1000.0;
        rows += counting->painted;
        ++changes;
    }
    bench::reportGoal("radio rows repainted per live-number change", double(rows) / double(changes), "rows",
                      GoalDirection::atMost, 1);
    bench::reportFigure("radio live-number change, repaint", cpuMs / double(changes), "ms");
}
BENCHMARK(BM_RadioLiveNumbersRepaint)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
