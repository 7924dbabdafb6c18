#pragma once
// Keeps the latest document each studio surface submitted and hands the active surface's to the
// engine; a submission for the inactive surface is only recorded. UI thread only.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/data/smart_eq_engine.h"
#include "app/features/smart_eq/domain/eq_surface.h"

#include "platform/base/result.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>

namespace torvelina::smart_eq {

class EqOutputRouter {
public:
    EqOutputRouter(std::shared_ptr<SmartEqEngine> engine, EqSurface activeSurface);

    EqSurface activeSurface() const { return active_; }
    std::optional<eq::EqDocument> documentFor(EqSurface surface) const;

    // Records the document; for the active surface, completes when the engine took it.
    QCoro::Task<Result<void>> submit(EqSurface surface, eq::EqDocument document, bool smoothTransition = true);
    // A different surface becomes active and the engine gets its recorded document (none when it
    // submitted nothing yet), smoothly; the same surface again does nothing.
    QCoro::Task<Result<void>> setActive(EqSurface surface);

private:
    std::shared_ptr<SmartEqEngine> engine_;
    EqSurface active_;
    std::map<EqSurface, eq::EqDocument> documents_;
};

}  // namespace torvelina::smart_eq
