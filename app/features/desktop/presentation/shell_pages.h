#pragma once
// The pages of the desktop home's stack, one per section, and the side pane's panes. This is
// the one place that names them: a screen that arrives replaces its stand-in here, and the
// shell itself does not change. Stand-ins show their section's title.

#include "app/features/windows/domain/windows_section.h"
#include "app/features/windows/presentation/providers/windows_side_pane_tab_notifier.h"
#include "platform/state/provider_container.h"

#include <QWidget>

namespace torvelina {

// The identity of the one equalizer page, which moves between the page stack and EQ fullscreen.
inline constexpr const char* kWindowsEqualizerSurface = "windows-equalizer-surface";

// A new page for `section`; the equalizer page is made once by the shell with this too.
QWidget* buildWindowsShellPage(WindowsSection section, ProviderContainer* container);
// A new pane for a side pane tab.
QWidget* buildWindowsSidePane(WindowsSidePaneTab tab, ProviderContainer* container);

}  // namespace torvelina
