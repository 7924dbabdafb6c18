#pragma once
// A stored EQ document: the document with the times it was first and last stored, the limiter
// ceiling, and the root keys of its file that this format does not know (kept as they were, so
// a newer writer's data survives an older one's save).

#include "app/core/utils/utc_timestamp.h"
#include "app/features/eq/domain/eq_document.h"

#include <nlohmann/json.hpp>

namespace torvelina::eq {

class EqStoredPreset {
public:
    // An insertion-ordered JSON object.
    using Extensions = nlohmann::ordered_json;

    // ArgumentError naming limiterCeilingDbTp outside -12..0 or not finite; ArgumentError
    // "updatedAt cannot be earlier than createdAt".
    EqStoredPreset(EqDocument document, UtcMicros createdAt, UtcMicros updatedAt,
                   double limiterCeilingDbTp = -1.0, Extensions extensions = Extensions::object());
    // The same checks for values read from a file: the first violation fails with its text.
    static Result<EqStoredPreset> checked(EqDocument document, UtcMicros createdAt, UtcMicros updatedAt,
                                          double limiterCeilingDbTp, Extensions extensions);

    const EqDocument& document() const { return document_; }
    UtcMicros createdAt() const { return createdAt_; }
    UtcMicros updatedAt() const { return updatedAt_; }
    double limiterCeilingDbTp() const { return limiterCeilingDbTp_; }
    const Extensions& extensions() const { return extensions_; }

private:
    EqDocument document_;
    UtcMicros createdAt_;
    UtcMicros updatedAt_;
    double limiterCeilingDbTp_;
    Extensions extensions_;
};

}  // namespace torvelina::eq
