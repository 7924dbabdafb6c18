#pragma once
// `radioProvider`: the radio's notifier and its published state. Until the radio screens arrive
// it holds no stations, so nothing steps through stations yet.

#include "app/features/radio/presentation/providers/radio_state.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

namespace torvelina::radio {

class RadioNotifier : public Notifier<RadioState> {
public:
    explicit RadioNotifier(RadioState initial = {}) : Notifier(std::move(initial)) {}
};

inline const NotifierProvider<RadioNotifier> radioProvider{
    "radio", [](Ref&) { return std::make_shared<RadioNotifier>(); }};

}  // namespace torvelina::radio
