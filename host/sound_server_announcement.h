#pragma once
// The media player (libmpv) names its stream for the program but sets no icon or role of its own;
// libpulse adds the properties of PULSE_PROP to every client of the process, so the program's
// streams carry them whichever player plays.

namespace host {

// Before any thread starts (setenv); a PULSE_PROP of the user's own is kept as it is.
void announceToSoundServer();

}  // namespace host
