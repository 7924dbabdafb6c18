#pragma once
// The radio page as the program shows it: it follows the quiet display and the alphabet bar's
// switch, settings kept by features above the radio.

#include "platform/state/provider_container.h"

class QWidget;

namespace torvelina {

class RadioPage;

RadioPage* buildRadioPage(ProviderContainer* container, QWidget* parent = nullptr);

}  // namespace torvelina
