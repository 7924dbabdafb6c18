// The providers that eq_playback_link.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/features/eq/presentation/providers/eq_playback_link.h"

namespace torvelina {

const NotifierProvider<EqPlaybackLink> eqPlaybackProvider{
    "eqPlayback", [](Ref&) { return std::make_shared<EqPlaybackLink>(); }};

}  // namespace torvelina
