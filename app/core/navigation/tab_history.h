#pragma once
// Changes the selected page index while remembering where the user came from, so the back
// button retraces the last few steps.

#include "app/core/navigation/navigation_index.h"

#include <QObject>

#include <vector>

namespace torvelina {

class TabHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 10;

    explicit TabHistory(NavigationIndex& index, QObject* parent = nullptr);

    // Previously selected indexes, most recent last.
    const std::vector<int>& state() const { return history_; }

    // Moves to `index`, remembering the current one; nothing when it is the current one.
    void goTo(int index);
    // A direct choice on the bar: afterwards back leads to the library, and from there nowhere.
    void jumpTo(int index);
    // Back to the last remembered index; false when there is none.
    bool back();

signals:
    void stateChanged(const std::vector<int>& history);

private:
    void setHistory(std::vector<int> history);

    NavigationIndex& index_;
    std::vector<int> history_;
};

}  // namespace torvelina
