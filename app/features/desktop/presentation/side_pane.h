#pragma once
// The side pane of the desktop home, 288 pixels wide: a bar of three equally wide tabs
// ("LIBRARY", "RADIO", "PATH") over the pane of the selected tab. Tapping another tab selects it
// through the side pane's tab notifier; tapping the selected one does nothing. The panes are
// made once and kept while the pane lives.

#include "app/features/desktop/presentation/providers/side_pane_tab_notifier.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractButton>
#include <QStackedWidget>
#include <QWidget>

#include <array>

namespace torvelina {

class SidePaneTabButton : public QAbstractButton {
    Q_OBJECT
public:
    SidePaneTabButton(SidePaneTab tab, QWidget* parent = nullptr);
    SidePaneTab tab() const { return tab_; }
    void setSelected(bool selected);
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {96, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    SidePaneTab tab_;
    bool selected_ = false;
    bool hovered_ = false;
};

class SidePane : public QWidget {
    Q_OBJECT
public:
    explicit SidePane(ProviderContainer* container, QWidget* parent = nullptr);

    SidePaneTab shownTab() const { return shown_; }
    SidePaneTabButton* tabButton(SidePaneTab tab) const;
    QWidget* pane(SidePaneTab tab) const;  // null until the tab is first shown

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void show(SidePaneTab tab);

    ProviderContainer* container_;
    std::array<SidePaneTabButton*, 3> tabs_{};
    std::array<QWidget*, 3> panes_{};
    QStackedWidget* stack_;
    SidePaneTab shown_ = SidePaneTab::library;
    Subscription tab_;
};

}  // namespace torvelina
