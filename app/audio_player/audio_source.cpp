/*
 * Maps a source to the name of its kind.
 */
#include "app/audio_player/audio_source.h"

namespace torvelina::audio {

QString audioSourceTypeName(const AudioSource& source) {
    // The order must follow AudioSource's alternatives, since index() picks the entry: a
    // ConcatenatingAudioSource has index 2.
    static const char* const names[] = {"UriAudioSource", "ClippingAudioSource", "ConcatenatingAudioSource",
                                        "SilenceAudioSource"};
    return QString::fromLatin1(names[source.index()]);
}

}  // namespace torvelina::audio
