#pragma once
// What the equalizer controller drives: the native engine's effect graph, the media player's
// filter chain and the stored desktop document. One small interface each, so that tests can hold
// any step; eq_provider.h and start-up hand in the program's own (the audio engine, libmpv, the
// preset repository).

#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/domain/native_dsp_inputs.h"
#include "app/features/eq/presentation/providers/eq_state.h"

#include "platform/base/result.h"
#include "platform/state/stream.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace torvelina {

// The native path of the audio engine, as far as the equalizer reaches it.
class EqNativeEngine {
public:
    virtual ~EqNativeEngine() = default;

    // Keeps the graph as the desired one and sends it while the native path plays.
    // Each fails with the engine front's failure (engine_failure.h).
    virtual QCoro::Task<Result<void>> configureDynamicEq(native_audio::NativeDspInputs inputs) = 0;
    // Marks the native path as wanted and moves the current item onto it when it can.
    virtual QCoro::Task<Result<void>> enableSpectrumAnalyzer(native_audio::NativeDspInputs inputs) = 0;
    virtual QCoro::Task<Result<void>> enableDynamicEq(native_audio::NativeDspInputs inputs) = 0;
    virtual QCoro::Task<Result<void>> disableDynamicEq() = 0;
    virtual QCoro::Task<bool> canActivateNativeDspForCurrentSource() = 0;
    virtual bool isDynamicEqActive() const = 0;
    // The latest report's dynamic-EQ flag, without repeats.
    virtual Stream<bool> dynamicEqActiveStream() const = 0;
    // The native engine's reports (null while the native path is off); replays the latest.
    virtual Stream<NativeState> dynamicAudioStateStream() const = 0;
};

// The media player's equalizer: a filter chain and a gain in dB (-150..0); fails when a player
// refuses it.
class EqMediaPlayerFilter {
public:
    virtual ~EqMediaPlayerFilter() = default;
    virtual QCoro::Task<Result<void>> setAudioFilter(QString filter, double gainDb) = 0;
};

// Where the desktop equalizer's document is kept.
class EqDocumentStore {
public:
    virtual ~EqDocumentStore() = default;
    // None when nothing is stored; fails when the stored document cannot be read.
    virtual QCoro::Task<Result<std::optional<eq::EqDocument>>> readIfExists() = 0;
    virtual QCoro::Task<Result<void>> saveDocument(eq::EqDocument document) = 0;
};

}  // namespace torvelina
