/*
 * Picks out what playback acts on, from a raw reply or from a whole state already parsed, so that
 * the two can be compared with ==. Only the three flags read first can fail the parse.
 */
#include "app/features/engine/domain/playback_facts.h"

#include "app/features/engine/domain/native_reply_reader.h"

namespace torvelina::native_audio {

namespace {
const std::string kFactsText = "Invalid native playback facts: ";
}  // namespace

Result<PlaybackFacts> PlaybackFacts::fromMap(const toolkit::EncodableMap& map) {
    const NativeReplyReader read(map, kFactsText);
    PlaybackFacts facts;
    TORVELINA_TRY_ASSIGN(facts.loaded, read.boolean("loaded"));
    TORVELINA_TRY_ASSIGN(facts.playing, read.boolean("playing"));
    TORVELINA_TRY_ASSIGN(facts.completed, read.boolean("completed"));
    facts.live = read.isTrue("live");
    facts.liveState = liveStateFromCode(read.find("liveState"));
    facts.liveError = read.trimmedText("liveError");
    facts.error = read.trimmedText("error");
    return facts;
}

PlaybackFacts PlaybackFacts::of(const DynamicAudioState& state) {
    // Filled by position, so this order must match the declaration order of the members in
    // PlaybackFacts.
    return {state.loaded,    state.playing,   state.completed, state.live,
            state.liveState, state.liveError, state.error};
}

}  // namespace torvelina::native_audio
