// The studio's meter rail in the page, with no USB DAC to answer: it shows the levels the playing
// equalizer's engine measures (each channel's RMS as the column, its peak as the line) and sinks
// when the engine stops; a tick repaints only the meter and the graph, never the rest of the page.

#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/smart_eq/presentation/pages/parametric_eq_page.h"
#include "app/features/smart_eq/presentation/pages/studio_meter_rail.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph.h"

#include "eq/smart_eq/recording_smart_eq_engine.h"
#include "eq/smart_eq/studio_page_support.h"
#include "eq/support/eq_controller_rig.h"
#include "platform/state/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/drain_events.h"
#include "ui/ui_test_support.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>

namespace {

using namespace torvelina;
using namespace torvelina::smart_eq;
using testing_support::drainEvents;

// Every paint of the page's widgets during a stretch, as regions of the page.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* page) : page_(page) {
        // findChildren goes down the whole tree, but finds only widgets that exist now; one made
        // later goes unrecorded, so build the recorder once the page is complete.
        for (QWidget* w : page->findChildren<QWidget*>()) w->installEventFilter(this);
        page->installEventFilter(this);
    }
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            // A paint region is in the widget's own coordinates. A child's region is moved by its
            // place in the page, so all paints add up in one system.
            painted += region.translated(widget == page_ ? QPoint() : widget->mapTo(page_, QPoint()));
        }
        // False passes the event on, so the watched widgets still paint.
        return false;
    }

private:
    QWidget* page_;
};

class StudioMeterRailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rig starts before the page opens, as eqProvider hands out its controller. A failed
        // assertion in SetUp makes GoogleTest skip the test body, so tests may use page unchecked.
        rig.start();
        page = smart_eq_testing::openStudioPage(container);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override { page.reset(); }

    std::vector<Override> overrides() {
        std::vector<Override> all = temp.overrides();
        all.push_back(smartEqEngineProvider.overrideWithValue(
            std::shared_ptr<SmartEqEngine>(std::make_shared<smart_eq_testing::RecordingSmartEqEngine>())));
        all.push_back(smartEqClockProvider.overrideWithValue(static_cast<Clock*>(&clock)));
        // The lambda reads rig.controller when it runs, not when this list is built, which happens
        // before SetUp starts the rig.
        all.push_back(eqProvider.overrideWith([this](Ref&) -> std::shared_ptr<EqController> { return rig.controller; }));
        return all;
    }

    eq_test::ControllerRig rig;
    torvelina::testing::TempPreferences temp;
    ManualClock clock;
    // Members are built in the order declared, and overrides() uses temp and the clock's address,
    // so those have to stay above the container.
    ProviderContainer container{overrides()};
    std::unique_ptr<ParametricEqPage> page;
};

TEST_F(StudioMeterRailTest, TheRailShowsTheEnginesLevelsWhileTheChannelGivesNone) {
    StudioMeterRail* rail = page->meterRail();
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(rail->isVisible());
    EXPECT_EQ(rail->width(), StudioMeterRail::kWidth);
    EXPECT_EQ(rail->bars(), MeterBars{}) << "nothing plays yet";
    rig.engine->states.add(smart_eq_testing::engineReport(true, true));
    const double volume = container.read(playback::playerProvider).volume();
    // At full volume the 60 dB scale puts RMS 0.3 (-10.5 dB) at about 0.83 and peak 0.8 (-1.9 dB)
    // at about 0.97. The player's volume scales both, so it is read, not assumed.
    const MeterBars expected =
        meterBarsOf(DspTelemetryFrame{.peakL = 0.8, .peakR = 0.4, .rmsL = 0.3, .rmsR = 0.2}, volume);
    // With volume 0 the expected bars would be all zero, and a rail that never moved would match.
    ASSERT_GT(expected.rightLevel, 0.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rail->bars() == expected; }, 2000))
        << "left " << rail->bars().leftLevel << " / " << rail->bars().leftPeak;
    EXPECT_GT(rail->bars().leftLevel, rail->bars().rightLevel) << "each channel its own";
    EXPECT_GT(rail->bars().leftPeak, rail->bars().leftLevel);

    // Paused: no reading; the bars sink at 0.35 of full scale a second instead of vanishing.
    rig.engine->states.add(smart_eq_testing::engineReport(true, false));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rail->bars().leftPeak < expected.leftPeak; }, 2000));
    EXPECT_GT(rail->bars().leftPeak, 0.0) << "still falling";
    // A fall from 0.97 takes about 2.8 seconds at that rate, within the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rail->bars() == MeterBars{}; }, 5000));
}

TEST_F(StudioMeterRailTest, ATickRepaintsOnlyTheMeterAndTheGraph) {
    rig.engine->states.add(smart_eq_testing::engineReport(true, true));
    // Paints still pending from opening the page are let through first, so the recorder does not
    // count them.
    drainEvents();
    PaintRecorder recorder(page.get());
    // The bars rise, then sink once the item is paused: every step a repaint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->meterRail()->bars().leftLevel > 0; }, 2000));
    rig.engine->states.add(smart_eq_testing::engineReport(true, false));
    QTest::qWait(300);
    // With nothing painted, nothing would lie outside the two widgets either, so the check below
    // needs this one.
    ASSERT_FALSE(recorder.painted.isEmpty()) << "the meter moved";
    // Mapped to the page like the recorded regions. This is the meter inside the rail, so a
    // repaint elsewhere in the rail counts as outside.
    const QRegion meter(QRect(page->meterRail()->meter()->mapTo(page.get(), QPoint()), page->meterRail()->meter()->size()));
    const QRegion graph(QRect(page->graph()->mapTo(page.get(), QPoint()), page->graph()->size()));
    EXPECT_TRUE((recorder.painted - meter - graph).isEmpty())
        << "painted beyond the meter and the graph: " << (recorder.painted - meter - graph).boundingRect().x() << ","
        << (recorder.painted - meter - graph).boundingRect().y() << " "
        << (recorder.painted - meter - graph).boundingRect().width() << "x"
        << (recorder.painted - meter - graph).boundingRect().height();
    // Paints of the graph alone would pass the checks above; this one demands that the meter took
    // part.
    EXPECT_TRUE(recorder.painted.intersects(meter));
}

}  // namespace
