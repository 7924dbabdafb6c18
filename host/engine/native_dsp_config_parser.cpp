/*
 * Reads the nested argument map group by group into a NativeDspConfig, passing one
 * EngineArgumentReader by reference through every helper. The helpers return nothing: a group that
 * cannot be read leaves its output at the defaults or partly filled, and the reader holds the
 * failure. The entry point asks the reader once, at the end, whether to hand out the configuration
 * or the error. The order of the reads decides which of several problems is reported, so it is
 * part of the behaviour.
 */
#include "host/engine/native_dsp_config_parser.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "host/engine/engine_argument_reader.h"

namespace torvelina::engine {
namespace {

// Both ends are accepted: 0.5 and 4.0 are taken, while 4.01 leaves the default in place.
constexpr double kMinimumDecayScale = 0.5;
constexpr double kMaximumDecayScale = 4.0;

// `key` finds the list, while `listName` and `elementName` are only handed to the reader. That
// keeps "crystal.sections" and "bass.sections" apart, although both lists sit under the key
// "sections".
void readSections(EngineArgumentReader& reader, const EngineMap& from, std::string_view key,
                  std::string_view listName, std::string_view elementName,
                  std::vector<dsp::BiquadSection>& out) {
    const EngineList* list = reader.list(from, key, listName);
    if (list == nullptr) return;
    out.reserve(list->size());
    for (const EngineValue& element : *list) {
        const EngineMap* section = reader.mapElement(element, elementName);
        if (section == nullptr) return;
        dsp::BiquadSection parsed;
        parsed.b0 = reader.number(*section, "b0");
        parsed.b1 = reader.number(*section, "b1");
        parsed.b2 = reader.number(*section, "b2");
        parsed.a1 = reader.number(*section, "a1");
        parsed.a2 = reader.number(*section, "a2");
        // One check covers the five reads above, so a section with an unreadable coefficient is
        // not appended.
        if (reader.failed()) return;
        out.push_back(parsed);
    }
}

void readLimiter(EngineArgumentReader& reader, const EngineMap& dsp, dsp::PeakLimiterSettings& out) {
    const EngineMap* group = reader.map(dsp, "limiter");
    if (group == nullptr) return;
    out.enabled = reader.boolean(*group, "enabled");
    out.ceilingDbfs = reader.number(*group, "ceilingDbfs");
    out.releaseMs = reader.number(*group, "releaseMs");
}

// The numbers are read in table order, and the one text field, `thresholdMode`, is read just
// before the row whose field is kThresholdModeTravelsBefore. Moving that row moves the point at
// which a bad mode is reported.
void readDynamic(EngineArgumentReader& reader, const EngineMap& dsp, dsp::DynamicEqBandSettings& out) {
    const EngineMap* group = reader.map(dsp, "dynamic");
    if (group == nullptr) return;
    out.enabled = reader.boolean(*group, "enabled");
    for (const DynamicEqFieldRange& row : kDynamicEqFieldRanges) {
        if (row.field == kThresholdModeTravelsBefore) {
            const std::string mode = reader.string(*group, "thresholdMode");
            // Without this return, a mode that could not be read would still be looked up as a
            // name.
            if (reader.failed()) return;
            const std::optional<DynamicEqThresholdMode> named = dynamicEqThresholdModeNamed(mode);
            if (!named) {
                reader.fail("Invalid Dynamic EQ thresholdMode.");
                return;
            }
            out.thresholdMode = *named;
        }
        // The row supplies both the member to write and the wire key, so the two cannot drift
        // apart here.
        out.*row.field = reader.number(*group, row.range.name);
    }
}

void readCompressor(EngineArgumentReader& reader, const EngineMap& dsp,
                    dsp::WidebandCompressorSettings& out) {
    const EngineMap* group = reader.map(dsp, "compressor");
    if (group == nullptr) return;
    out.enabled = reader.boolean(*group, "enabled");
    for (const CompressorFieldRange& row : kCompressorFieldRanges)
        out.*row.field = reader.number(*group, row.range.name);
}

// The sections are read whether or not `enabled` is true, so a group that is switched off still
// delivers its list to the graph's checks.
void readSectionGroup(EngineArgumentReader& reader, const EngineMap& dsp, std::string_view key,
                      std::string_view listName, std::string_view elementName,
                      NativeSectionGroupConfig& out) {
    const EngineMap* group = reader.map(dsp, key);
    if (group == nullptr) return;
    out.enabled = reader.boolean(*group, "enabled");
    readSections(reader, *group, "sections", listName, elementName, out.sections);
}

void readReverb(EngineArgumentReader& reader, const EngineMap& dsp, dsp::ReverbSettings& out) {
    const EngineMap* group = reader.map(dsp, "reverb");
    if (group == nullptr) return;
    out.enabled = reader.boolean(*group, "enabled");
    out.wet = reader.number(*group, "wet");
    out.roomSize = reader.number(*group, "roomSize");
    out.damping = reader.number(*group, "damping");
    out.width = reader.number(*group, "width");
    // Optional and lenient: only a double inside the supported range replaces the default.
    const EngineValue* decay = group->find("decayScale");
    // The type is tested before asDouble() is called. An integer 2 therefore leaves the default,
    // whereas 2.0 replaces it, and neither case is an error.
    if (decay != nullptr && decay->isDouble() && std::isfinite(decay->asDouble()) &&
        decay->asDouble() >= kMinimumDecayScale && decay->asDouble() <= kMaximumDecayScale) {
        out.decayScale = decay->asDouble();
    }
}

}  // namespace

Result<NativeDspConfig> parseNativeDspConfig(const EngineMap& arguments) {
    EngineArgumentReader reader;
    NativeDspConfig config;
    const EngineMap* dsp = reader.map(arguments, "dsp");
    if (dsp != nullptr) {
        config.preampLinear = reader.number(*dsp, "preampLinear");
        readSections(reader, *dsp, "staticSections", "staticSections", "staticSection",
                     config.staticSections);
        readLimiter(reader, *dsp, config.limiter);
        readDynamic(reader, *dsp, config.dynamic);
        readCompressor(reader, *dsp, config.compressor);
        readSectionGroup(reader, *dsp, "crystal", "crystal.sections", "crystalSection", config.crystal);
        readSectionGroup(reader, *dsp, "bass", "bass.sections", "bassSection", config.bass);
        readReverb(reader, *dsp, config.reverb);
    }
    // A partly filled configuration never leaves this function; on failure the caller gets the
    // error alone.
    if (reader.failed()) return Result<NativeDspConfig>::failure(reader.error());
    return config;
}

}  // namespace torvelina::engine
