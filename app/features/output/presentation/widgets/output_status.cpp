/*
 * Turns the output choice, the playing flag and the engine's latest facts into one explanation
 * line. outputEngineFacts cuts the engine state down to what the line depends on,
 * outputStatusInputs joins those facts with the choice, and describeOutputStatus picks text, tone
 * and icon. Nothing is stored between calls.
 */
#include "app/features/output/presentation/widgets/output_status.h"

namespace torvelina {

OutputStatusLine describeOutputStatus(const OutputStatusInputs& in, const AppLocalizations& t) {
    using Tone = OutputStatusLine::Tone;
    using Icon = OutputStatusLine::Icon;
    if (!in.enabled) return {t.wBitPerfectOffExplain(), Tone::secondary, Icon::information};
    if (in.exclusiveActive) return {in.outputSummary.value_or(QString()), Tone::green, Icon::checkCircle};
    if (in.bitPerfectNote && !in.bitPerfectNote->isEmpty())
        return {*in.bitPerfectNote, Tone::orange, Icon::error};
    // A supporting device waits while nothing plays; once playing in shared output without a note,
    // it falls through to the orange line below.
    if (in.selectedSupportsBitPerfect && !in.playing)
        return {t.wBitPerfectOnWaiting(), Tone::secondary, Icon::hourglass};
    if (in.selectedSupportsBitPerfect) return {t.wBitPerfectOnNotCaptured(), Tone::orange, Icon::error};
    return {t.wDeviceRefusesExclusive(), Tone::orange, Icon::error};
}

OutputEngineFacts outputEngineFacts(const native_audio::DynamicAudioState& engine) {
    // In exclusive output the line is the summary; otherwise it may be the engine's note.
    if (engine.exclusiveActive) return {true, engine.sampleRateHz, engine.outputBits, std::nullopt};
    // Rate and bits stay zero, so a new sample rate in shared output leaves the facts equal.
    return {false, 0, 0, engine.bitPerfectNote};
}

OutputStatusInputs outputStatusInputs(bool enabled, bool selectedSupportsBitPerfect, bool playing,
                                      const std::optional<OutputEngineFacts>& engine) {
    OutputStatusInputs inputs;
    inputs.enabled = enabled;
    inputs.selectedSupportsBitPerfect = selectedSupportsBitPerfect;
    inputs.playing = playing;
    // Without a report the defaults stand: not exclusive, no summary, no note.
    if (engine) {
        inputs.exclusiveActive = engine->exclusiveActive;
        if (engine->exclusiveActive)
            inputs.outputSummary =
                native_audio::outputSummaryOf(true, engine->sampleRateHz, engine->outputBits);
        inputs.bitPerfectNote = engine->bitPerfectNote;
    }
    return inputs;
}

}  // namespace torvelina
