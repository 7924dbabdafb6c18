#pragma once
// Which desktop screens show the engine's live telemetry (spectrum, meters, gains, the signal
// path). The sections named here move nothing on screen with the music but the transport bar's
// position; every other section, EQ fullscreen and the side pane may.

#include "app/core/navigation/desktop_section.h"
#include "app/features/desktop/domain/shell_layout.h"

namespace torvelina {

bool desktopShowsLiveTelemetry(DesktopSection section, const ShellLayout& layout, bool eqFullscreen);

}  // namespace torvelina
