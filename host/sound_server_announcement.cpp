/*
 * Puts the program's client properties into the environment variable that libpulse reads.
 */
#include "host/sound_server_announcement.h"

#include <cstdlib>

#include "platform/base/sound_server_identity.h"

namespace host {

void announceToSoundServer() { ::setenv("PULSE_PROP", torvelina::kSoundServerClientProperties, /*overwrite=*/0); }

}  // namespace host
