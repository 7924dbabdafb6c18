#pragma once
// The tabbed main page: library, player and radio on the bottom bar, alarms and the hearing
// test reached through the navigation state. Tabs are built when first visited and stay alive
// while hidden. The page consumes every back press (inner screens first, then the tab
// history) and saves the playback state whenever the application leaves the foreground.

#include "app/core/navigation/back_handlers.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/navigation/tab_history.h"
#include "app/features/main/presentation/main_page_services.h"
#include "platform/state/subscription.h"

#include <QSet>
#include <QVariantAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;
class QStackedLayout;

namespace torvelina {

class CustomBottomNavBar;

enum class AppLifecycleState { resumed, inactive, paused, detached };

class MainPage : public QWidget, public BackConsumer {
    Q_OBJECT
public:
    static constexpr int kTabCount = 6;
    static constexpr int kFadeMs = 200;

    // Watches navigationIndexProvider and changes it through tabHistoryProvider of `container`,
    // which outlives the page.
    MainPage(ProviderContainer& container, BackHandlers& backHandlers, MainPageServices services,
             QWidget* parent = nullptr);
    ~MainPage() override;

    bool handleBackPress() override;
    void handleLifecycle(AppLifecycleState state);

    int shownIndex() const { return shownIndex_; }
    const QSet<int>& visited() const { return visited_; }
    QWidget* tabPage(int index) const;
    QWidget* miniPlayer() const { return miniPlayer_; }
    CustomBottomNavBar* bar() const { return bar_; }
    double fadeOpacity() const;
    // Picks the start tab (done once after the first frame).
    void chooseStartTab();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showTab(int index, bool fade);
    QWidget* buildTab(int index);

    ProviderContainer& container_;
    BackHandlers& backHandlers_;
    MainPageServices services_;
    QStackedLayout* stack_ = nullptr;
    QWidget* slots_[kTabCount] = {};
    QWidget* fadeBox_ = nullptr;
    QGraphicsOpacityEffect* fadeEffect_ = nullptr;
    QVariantAnimation fade_;
    QWidget* miniPlayer_ = nullptr;
    CustomBottomNavBar* bar_ = nullptr;
    QSet<int> visited_{0};
    int shownIndex_ = -1;
    bool pauseSeen_ = false;
    bool startChosen_ = false;
    Subscription indexChanges_;
};

}  // namespace torvelina
