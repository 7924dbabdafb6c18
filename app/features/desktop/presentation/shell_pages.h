#pragma once
// The pages of the desktop home's stack, one per section, and the side pane's panes. This is
// the one place that names them: a screen that arrives replaces its stand-in here, and the
// shell itself does not change. Stand-ins show their section's title.

#include "app/core/navigation/desktop_section.h"
#include "app/features/desktop/presentation/providers/side_pane_tab_notifier.h"
#include "platform/state/provider_container.h"

#include <QWidget>

namespace torvelina {

// The identity of the one equalizer page, which moves between the page stack and EQ fullscreen.
inline constexpr const char* kEqualizerSurface = "windows-equalizer-surface";

// A new page for `section`, made in the widget that shows it (see buildSidePane); the equalizer
// page is made once by the shell with this too.
QWidget* buildShellPage(DesktopSection section, ProviderContainer* container, QWidget* parent = nullptr);
// A new pane for a side pane tab, made in the widget that shows it: one moved into a styled tree
// afterwards is repolished whole.
QWidget* buildSidePane(SidePaneTab tab, ProviderContainer* container, QWidget* parent = nullptr);

}  // namespace torvelina
