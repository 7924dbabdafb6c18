#pragma once
// The preset strip's two dialogs: saving the current curve under a name of the user's, and
// confirming the deletion of one of the user's presets. Each opens over `page`, asks the
// controller, and checks after every wait that the page is still there.

#include <QString>

#include <memory>

class QWidget;

namespace torvelina {

class ProviderContainer;

namespace user_preset_dialogs {

inline constexpr int kNameMaxLength = 40;

// The name dialog; an empty name or Cancel does nothing. A name that is taken by a built-in
// preset shows "This name is taken by a built-in preset"; a save that fails shows why.
void saveCurrentPreset(QWidget* page, ProviderContainer* container);
// "Delete preset “<name>”?"; only Delete deletes.
void confirmDeleteUserPreset(QWidget* page, ProviderContainer* container, const QString& name);

}  // namespace user_preset_dialogs

}  // namespace torvelina
