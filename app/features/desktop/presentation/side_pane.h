#pragma once
// The side pane of the desktop home, 288 pixels wide: a bar of three equally wide tabs
// ("LIBRARY", "RADIO", "PATH") over the pane of the selected tab. Tapping another tab selects it
// through the side pane's tab notifier; tapping the selected one does nothing. The panes are
// made once and kept while the pane lives.

#include "app/features/windows/presentation/providers/windows_side_pane_tab_notifier.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QWidget>

#include <array>

namespace torvelina {

class WindowsSidePaneTabButton : public QAbstractButton {
    Q_OBJECT
public:
    WindowsSidePaneTabButton(WindowsSidePaneTab tab, QWidget* parent = nullptr);
    WindowsSidePaneTab tab() const { return tab_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {96, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    WindowsSidePaneTab tab_;
    bool selected_ = false;
    bool hovered_ = false;
};

class WindowsSidePane : public QWidget {
    Q_OBJECT
public:
    explicit WindowsSidePane(ProviderContainer* container, QWidget* parent = nullptr);

    WindowsSidePaneTab shownTab() const { return shown_; }
    WindowsSidePaneTabButton* tabButton(WindowsSidePaneTab tab) const;
    QWidget* pane(WindowsSidePaneTab tab) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void show(WindowsSidePaneTab tab);

    ProviderContainer* container_;
    std::array<WindowsSidePaneTabButton*, 3> tabs_{};
    std::array<QWidget*, 3> panes_{};
    QStackedWidget* stack_;
    WindowsSidePaneTab shown_ = WindowsSidePaneTab::library;
    Subscription tab_;
};

}  // namespace torvelina
