#pragma once
// The graphic surface's state: its document (graphic10, 15 or 31), whether the first load is
// still under way, and the band frequencies of its points.

#include "app/features/eq/domain/eq_document.h"

#include <QList>

namespace torvelina::smart_eq {

class SimpleEqState {
public:
    // The default graphic document, loading.
    static SimpleEqState initial();
    SimpleEqState(eq::EqDocument document, bool isLoading);

    const eq::EqDocument& document() const { return document_; }
    bool isLoading() const { return isLoading_; }
    const QList<double>& bandFrequencies() const { return bandFrequencies_; }
    // Every band within 0.01 dB of 0.
    bool isFlat() const;

    SimpleEqState withDocument(eq::EqDocument document) const { return {std::move(document), isLoading_}; }
    SimpleEqState withLoading(bool isLoading) const { return {document_, isLoading}; }

    bool operator==(const SimpleEqState& other) const {
        return isLoading_ == other.isLoading_ && document_ == other.document_;
    }

private:
    eq::EqDocument document_;
    bool isLoading_;
    QList<double> bandFrequencies_;
};

}  // namespace torvelina::smart_eq
