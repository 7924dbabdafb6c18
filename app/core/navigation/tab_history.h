#pragma once
// Changes the selected page index while remembering where the user came from, so the back
// button retraces the last few steps.

#include "app/core/navigation/navigation_index.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider_container.h"

#include <vector>

namespace torvelina {

// Its state: previously selected indexes, most recent last.
class TabHistory : public Notifier<std::vector<int>> {
public:
    static constexpr int kMaxEntries = 10;

    // Reads and sets navigationIndexProvider of `container`, which outlives it.
    explicit TabHistory(ProviderContainer& container);

    // Moves to `index`, remembering the current one; nothing when it is the current one.
    void goTo(int index);
    // A direct choice on the bar: afterwards back leads to the library, and from there nowhere.
    void jumpTo(int index);
    // Back to the last remembered index; false when there is none.
    bool back();

private:
    int current() const;
    void select(int index);

    ProviderContainer& container_;
};

extern const NotifierProvider<TabHistory> tabHistoryProvider;

}  // namespace torvelina
