#pragma once
// What the studio's tests share: the page opened as a window shows it, and the report of a
// desktop equalizer's engine while an item plays.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/smart_eq/presentation/pages/parametric_eq_page.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"

#include "support/drain_events.h"

#include <QTest>

#include <memory>

namespace smart_eq_testing {

// The studio on `container` at 1200 x 700, shown and exposed, its documents loaded.
inline std::unique_ptr<torvelina::smart_eq::ParametricEqPage> openStudioPage(torvelina::ProviderContainer& container) {
    container.read(torvelina::smart_eq::parametricEqProvider);
    testing_support::drainEvents();
    auto page = std::make_unique<torvelina::smart_eq::ParametricEqPage>(container);
    page->resize(1200, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get())) return nullptr;
    testing_support::drainEvents();
    return page;
}

// The engine's state reply: the given bins, output peaks of 0.8 on the left and 0.4 on the right,
// and output RMS levels of 0.3 and 0.2.
inline std::shared_ptr<torvelina::native_audio::DynamicAudioState> engineReport(bool loaded, bool playing,
                                                                               qint64 windows = 0,
                                                                               const QList<double>& bins = {}) {
    auto state = std::make_shared<torvelina::native_audio::DynamicAudioState>();
    state->loaded = loaded;
    state->playing = playing;
    state->spectrumWindowCount = windows;
    state->spectrum = bins;
    state->channelPeakLeft = 0.8;
    state->channelPeakRight = 0.4;
    state->channelRmsLeft = 0.3;
    state->channelRmsRight = 0.2;
    return state;
}

}  // namespace smart_eq_testing
