#pragma once
// One stored EQ document as the JSON text of a preset file (schema version 1) and back. The
// text's exact form is fixed (key order, two-space indent, shortest numbers with ".0", narrow
// escaping, microsecond timestamps) so that files and the smart-EQ stores' texts compare byte
// for byte; unknown root keys are kept.

#include "app/features/eq/data/eq_preset_errors.h"
#include "app/features/eq/data/eq_stored_preset.h"

#include <QString>

namespace torvelina::eq {

class EqPresetCodec {
public:
    static constexpr int schemaVersion = 1;

    // A format error when an extension value cannot be written as JSON.
    static Result<QString> encode(const EqStoredPreset& preset);
    // A format error for anything that is not a valid stored document.
    static Result<EqStoredPreset> decode(const QString& text);
};

}  // namespace torvelina::eq
