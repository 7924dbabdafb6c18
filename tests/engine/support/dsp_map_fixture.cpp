/*
 * Builds a full set of sound settings as nested maps and gives tests a way to reach into it by
 * dotted path. A test takes the valid map, changes or removes one entry, and passes on the result.
 * Lookup splits the path and walks one level for each part, through maps by key and through lists
 * by index. Removal uses the same walk to find the parent and then drops the last key. A path that
 * leads nowhere throws, so a mistyped path can't pass for a successful edit.
 */
#include "engine/support/dsp_map_fixture.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace torvelina::engine::testing {

EngineMap sectionMap(double b0, double b1, double b2, double a1, double a2) {
    return EngineMap{{"b0", b0}, {"b1", b1}, {"b2", b2}, {"a1", a1}, {"a2", a2}};
}

// Effects that are off still carry all their values, so a test can switch one on by changing
// "enabled" alone. Each call builds a new map, so edits in one test don't reach another.
EngineMap validDspGroups() {
    EngineMap dsp;
    dsp.set("preampLinear", 1.0);
    dsp.set("staticSections", EngineList{});
    dsp.set("limiter", EngineMap{{"enabled", false}, {"ceilingDbfs", -1.0}, {"releaseMs", 100.0}});
    dsp.set("dynamic", EngineMap{{"enabled", false},
                                 {"frequencyHz", 1000.0},
                                 {"quality", 1.0},
                                 {"detectorQuality", 1.0},
                                 {"maximumCutDb", 2.0},
                                 {"thresholdMode", "adaptive"},
                                 {"fixedThresholdDb", -24.0},
                                 {"adaptiveOffsetDb", 6.0},
                                 {"ratio", 4.0},
                                 {"kneeDb", 6.0},
                                 {"detectorAttackMs", 10.0},
                                 {"detectorReleaseMs", 80.0},
                                 {"gainAttackMs", 20.0},
                                 {"gainReleaseMs", 180.0},
                                 {"learningMs", 750.0},
                                 {"baselineTrackingMs", 5000.0}});
    dsp.set("compressor", EngineMap{{"enabled", false},
                                    {"thresholdDbfs", -12.0},
                                    {"ratio", 1.35},
                                    {"kneeDb", 8.0},
                                    {"attackMs", 60.0},
                                    {"releaseMs", 300.0},
                                    {"maximumReductionDb", 3.0}});
    dsp.set("crystal", EngineMap{{"enabled", false}, {"sections", EngineList{}}, {"amount", 0.0}});
    dsp.set("bass", EngineMap{{"enabled", false}, {"sections", EngineList{}}, {"amount", 0.0}});
    dsp.set("reverb", EngineMap{{"enabled", false},
                                {"wet", 0.0},
                                {"roomSize", 0.48},
                                {"damping", 0.38},
                                {"width", 0.9},
                                {"decayScale", 1.0},
                                {"amount", 0.0},
                                {"preset", "hall"}});
    return dsp;
}

EngineMap validDspArguments() { return EngineMap{{"dsp", validDspGroups()}}; }

namespace {

// Splits at each dot: "dsp.staticSections.0" becomes "dsp", "staticSections" and "0". An empty
// path gives one empty part, so the result has at least one element and front() is valid.
std::vector<std::string> split(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        // Without a further dot the length is huge, and substr cuts it to the rest of the path.
        parts.emplace_back(path.substr(start, dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// One step of the walk. A missing key, an index past the end of a list, or a parent that is
// neither map nor list gives null, which ends the loop in valueAt.
EngineValue* child(EngineValue& parent, const std::string& part) {
    if (parent.isMap()) return parent.asMap().find(part);
    if (parent.isList()) {
        const auto index = static_cast<std::size_t>(std::strtoul(part.c_str(), nullptr, 10));
        return index < parent.asList().size() ? &parent.asList()[index] : nullptr;
    }
    return nullptr;
}

}  // namespace

EngineValue* valueAt(EngineMap& root, std::string_view path) {
    const auto parts = split(path);
    EngineValue* current = root.find(parts.front());
    // Starts at 1 because the root lookup has already used the first part.
    for (std::size_t i = 1; current != nullptr && i < parts.size(); ++i) {
        current = child(*current, parts[i]);
    }
    if (current == nullptr) throw std::logic_error("no value at " + std::string(path));
    return current;
}

void removeAt(EngineMap& root, std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // For "dsp.reverb.wet" the parent is the map at "dsp.reverb" and the key is "wet"; a path
    // without a dot removes from the root itself. The parent has to be a map, so list elements
    // can't be removed this way.
    EngineMap& parent = dot == std::string_view::npos ? root : valueAt(root, path.substr(0, dot))->asMap();
    const std::string key(dot == std::string_view::npos ? path : path.substr(dot + 1));
    if (!parent.remove(key)) throw std::logic_error("no key at " + std::string(path));
}

}  // namespace torvelina::engine::testing
