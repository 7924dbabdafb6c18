/*
 * Decides whether a screen shows live engine readings: EQ fullscreen or a visible side pane wins
 * over the section, otherwise the section alone answers.
 */
#include "app/features/desktop/domain/live_telemetry.h"

namespace torvelina {

bool desktopShowsLiveTelemetry(DesktopSection section, const ShellLayout& layout, bool eqFullscreen) {
    if (eqFullscreen || layout.sidePaneShown) return true;
    switch (section) {
        case DesktopSection::library:
        case DesktopSection::alarm:
        case DesktopSection::sleepTimer:
        case DesktopSection::volumeSchedule:
        case DesktopSection::about:
            return false;
        case DesktopSection::player:
        case DesktopSection::radio:
        case DesktopSection::equalizer:
        case DesktopSection::settings:
            return true;
    }
    // Reached only by a value outside the enumerators above; it then shows telemetry.
    return true;
}

}  // namespace torvelina
