// The providers that eq_playback_link.h declares.
#include "app/features/eq/presentation/providers/eq_playback_link.h"

namespace torvelina {

const NotifierProvider<EqPlaybackLink> eqPlaybackProvider{
    "eqPlayback", [](Ref&) { return std::make_shared<EqPlaybackLink>(); }};

}  // namespace torvelina
