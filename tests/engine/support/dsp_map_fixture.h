#pragma once
// A complete, valid `dsp` argument map as the application sends it, for tests to start from.

#include <string>
#include <string_view>

#include "host/engine/engine_value.h"

namespace torvelina::engine::testing {

EngineMap sectionMap(double b0, double b1, double b2, double a1, double a2);
// Flat: unity preamp, no sections, every effect off (dynamic EQ off too).
EngineMap validDspGroups();
// {"dsp": validDspGroups()}
EngineMap validDspArguments();
// The value at a dotted path ("dsp.reverb.wet"); list elements by index ("dsp.staticSections.0").
EngineValue* valueAt(EngineMap& root, std::string_view path);
// Removes the last key of a dotted path from its parent map.
void removeAt(EngineMap& root, std::string_view path);

}  // namespace torvelina::engine::testing
