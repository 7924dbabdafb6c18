#include "app/features/windows/domain/windows_shell_layout.h"

namespace torvelina {

WindowsShellLayout WindowsShellLayout::forWidth(int width, WindowsSection section) {
    WindowsShellLayout layout;
    layout.compactNavigation = width < kCompactBelowWidth;
    const bool paneSection = section == WindowsSection::library || section == WindowsSection::player ||
                             section == WindowsSection::radio;
    layout.sidePaneShown = width >= kSidePaneFromWidth && paneSection;
    return layout;
}

}  // namespace torvelina
