#pragma once
// The two preset dialogs of the equalizer screens: a name for saving the current curve, and the
// confirmation of deleting one of the user's presets. The preset strip's pair opens over `page`,
// asks the controller, and checks after every wait that the page is still there; the studio asks
// the same questions and answers them with its own controllers.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace torvelina {

class ProviderContainer;

namespace user_preset_dialogs {

inline constexpr int kNameMaxLength = 40;

// "Save preset" with the name field (at most 40 characters) filled with `initialName`; Enter or
// Save hands over the trimmed name, unless it is empty. Cancel or closing does nothing.
void askPresetName(QWidget* page, const QString& initialName, std::function<void(QString)> onName);
// "Delete preset “<name>”?": only Delete calls `onConfirmed`.
void askDeleteConfirmation(QWidget* page, const QString& name, std::function<void()> onConfirmed);

// The name dialog; an empty name or Cancel does nothing. A name that is taken by a built-in
// preset shows "This name is taken by a built-in preset"; a save that fails shows why.
void saveCurrentPreset(QWidget* page, ProviderContainer* container);
// "Delete preset “<name>”?"; only Delete deletes.
void confirmDeleteUserPreset(QWidget* page, ProviderContainer* container, const QString& name);

}  // namespace user_preset_dialogs

}  // namespace torvelina
