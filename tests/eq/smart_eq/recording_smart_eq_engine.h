/*
 * Stands in for the engine by appending each call's arguments to a list per kind of call and
 * reporting success at once, so tests can count and read submissions in the order they came.
 */
#pragma once
// An engine side that records what the smart EQ hands it.

#include "app/features/smart_eq/data/smart_eq_engine.h"

#include <QList>

#include <optional>

namespace smart_eq_testing {

using namespace torvelina;

class RecordingSmartEqEngine final : public smart_eq::SmartEqEngine {
public:
    struct DocumentCall {
        // Kept optional as it was passed, so a call without a document is recorded too and still
        // counts.
        std::optional<eq::EqDocument> document;
        bool smooth;
    };
    struct CurveCall {
        EqCurveDb bands;
        double level;
    };

    QCoro::Task<Result<void>> setParametricEqDocument(std::optional<eq::EqDocument> document, bool smooth) override {
        documents.append({std::move(document), smooth});
        co_return Result<void>::success();
    }
    QCoro::Task<Result<void>> setBassEnhancementEqBands(EqCurveDb bands, double level) override {
        bass.append({std::move(bands), level});
        co_return Result<void>::success();
    }
    QCoro::Task<Result<void>> setCrystalSoundEqBands(EqCurveDb bands, double level) override {
        crystal.append({std::move(bands), level});
        co_return Result<void>::success();
    }

    // The lists are never cleared here, so a test compares with an earlier count.
    QList<DocumentCall> documents;
    QList<CurveCall> bass;
    QList<CurveCall> crystal;
};

}  // namespace smart_eq_testing
