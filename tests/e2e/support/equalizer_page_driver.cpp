/*
 * Drives the equalizer page and compares what is heard with what a document should do. `heardNow`
 * measures captured tones and `curveDb` computes the same tones from the compiled plan. Both are
 * expressed relative to the last tone, so overall loudness drops out and `expectHeard` can compare
 * them entry by entry.
 */
#include "e2e/support/equalizer_page_driver.h"

#include "app/features/eq/domain/eq_plan_compiler.h"
#include "app/features/eq/presentation/equalizer_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

namespace torvelina::e2e {

using namespace std::chrono_literals;

EqualizerPage* openEqualizerPage(InProcessProgram& program) {
    program.window().resize(1920, 1080);
    auto* entry = program.find<QAbstractButton>(QStringLiteral("navButton_equalizer"));
    if (!entry || !InProcessProgram::waitUntil([&] { return entry->isVisible(); }, 10s)) {
        ADD_FAILURE() << "no Equalizer entry on screen";
        return nullptr;
    }
    QTest::mouseClick(entry, Qt::LeftButton);
    auto* page = program.find<EqualizerPage>(QStringLiteral("windows-equalizer-surface"));
    // The result is not used because the check below repeats the condition; a page that was not
    // found also waits out the 10 s here.
    InProcessProgram::waitUntil([&] { return page && page->isVisible(); }, 10s);
    if (!page || !page->isVisible()) {
        ADD_FAILURE() << "the equalizer page is not shown";
        return nullptr;
    }
    return page;
}

std::vector<double> ToneEar::heardNow() const {
    const int rate = CapturedSoundDevice::kRateHz;
    const std::size_t from = device_.frames();
    if (!InProcessProgram::waitUntil([&] { return device_.frames() >= from + std::size_t(rate) * 2; }, 30s)) {
        ADD_FAILURE() << "no sound captured";
        return {};
    }
    const std::vector<float> samples = device_.samples();
    const std::size_t frames = samples.size() / 2;
    // Skips at least the first second after the call, so sound from before a change is not
    // measured. With `from` at 100,000, the wait ends at 196,000 frames or later, and `start` is
    // then at least 148,000.
    const std::size_t start = frames - std::size_t(rate);
    for (std::size_t s : device_.streamStarts())
        EXPECT_FALSE(s > start && s < frames) << "the device stream restarted while measuring";
    std::vector<double> levels = tones_.levelsDb(samples, start);
    if (levels.size() != tones_.frequenciesHz.size()) {
        ADD_FAILURE() << "the tones could not be measured";
        return {};
    }
    // Levels of -20, -26 and -23 dB become 3, -3 and 0: the last entry always ends at zero.
    const double reference = levels.back();
    for (double& level : levels) level -= reference;
    return levels;
}

std::vector<double> ToneEar::curveDb(const eq::EqDocument& document) const {
    const int rate = CapturedSoundDevice::kRateHz;
    const eq::EqPlan plan = eq::EqPlanCompiler().compile(document, rate).value();
    const auto at = [&](int hz) {
        double db = 0.0;
        // Sections act one after another, so their gains multiply and their decibels add.
        for (const eq::EqPlanSection& s : plan.sections) db += s.coefficients.magnitudeDb(hz, rate);
        return db;
    };
    std::vector<double> levels;
    for (int hz : tones_.frequenciesHz) levels.push_back(at(hz) - at(tones_.frequenciesHz.back()));
    return levels;
}

void ToneEar::expectHeard(const std::vector<double>& heard, const std::vector<double>& expected,
                          double toleranceDb, const char* what) const {
    // Stops before the loop when the sizes differ, as after an empty result from `heardNow`, since
    // the loop indexes both lists.
    ASSERT_EQ(heard.size(), expected.size()) << what;
    for (std::size_t i = 0; i < heard.size(); ++i)
        EXPECT_NEAR(heard[i], expected[i], toleranceDb) << what << " at " << tones_.frequenciesHz[i] << " Hz";
}

}  // namespace torvelina::e2e
