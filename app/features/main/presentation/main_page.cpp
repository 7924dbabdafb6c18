/*
 * Stacks a box of tab slots, an optional mini player and the bottom bar, and keeps them in step
 * with the navigation index. Bar taps, unclaimed back presses and the start choice do not switch
 * tabs themselves: they go to the tab history, and the listener on navigationIndexProvider then
 * calls showTab. That builds a missing page, brings its slot forward, updates the bar and starts
 * the fade. Application state changes all pass through handleLifecycle, which saves playback and
 * may resume it.
 */
#include "app/features/main/presentation/main_page.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/main/presentation/custom_bottom_nav_bar.h"
#include "app/features/main/presentation/radio_page_wiring.h"
#include "app/features/main/presentation/start_tab.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/shared/widgets/placeholder_page.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// startTabFor returns the same number for the radio, so the two must change together.
constexpr int kRadioTab = 5;

// buildTab gives 5 the radio page and refuses 2, so the default title serves tab 4 when no page
// builder supplies it.
PlaceholderPage::Title placeholderTitle(int index) {
    switch (index) {
        case 0:
            return [](const AppLocalizations& t) { return t.navLibrary(); };
        case 1:
            return [](const AppLocalizations& t) { return t.navPlayer(); };
        case 3:
            return [](const AppLocalizations& t) { return t.navAlarm(); };
        default:
            return [](const AppLocalizations& t) { return t.appTitle(); };
    }
}

}  // namespace

MainPage::MainPage(ProviderContainer& container, BackHandlers& backHandlers, MainPageServices services,
                   QWidget* parent)
    : QWidget(parent), container_(container), backHandlers_(backHandlers), services_(std::move(services)) {
    setObjectName(QStringLiteral("mainPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The opacity effect sits on this box alone, so the mini player and the bar stay opaque during
    // a fade.
    fadeBox_ = new QWidget(this);
    stack_ = new QStackedLayout(fadeBox_);
    stack_->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kTabCount; ++i) {
        // Unvisited tabs are empty slots.
        slots_[i] = new QWidget(fadeBox_);
        auto* slotLayout = new QVBoxLayout(slots_[i]);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        stack_->addWidget(slots_[i]);
    }
    fadeEffect_ = new QGraphicsOpacityEffect(fadeBox_);
    fadeEffect_->setOpacity(1.0);
    fadeEffect_->setEnabled(false);
    fadeBox_->setGraphicsEffect(fadeEffect_);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setDuration(kFadeMs);
    fade_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { fadeEffect_->setOpacity(v.toDouble()); });
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        // Fully visible: drawing through the effect costs for nothing.
        fadeEffect_->setOpacity(1.0);
        fadeEffect_->setEnabled(false);
    });
    column->addWidget(fadeBox_, 1);

    if (services_.buildMiniPlayer) miniPlayer_ = services_.buildMiniPlayer();
    if (miniPlayer_) column->addWidget(miniPlayer_);

    const int selected = container_.read(navigationIndexProvider);
    bar_ = new CustomBottomNavBar(
        selected, [this](int tapped) { container_.notifier(tabHistoryProvider).jumpTo(tapped); }, this);
    column->addWidget(bar_);

    // The subscription is the last member declared, so it is destroyed first, before the base
    // class deletes the widgets showTab works on.
    indexChanges_ = container_.listen(navigationIndexProvider, [this](int next) {
        showTab(next, true);
        if (services_.rememberVisited) services_.rememberVisited(next);
    });
    // Must come after the slots, the mini player and the bar are set up; showTab uses the bar
    // without a null check.
    showTab(selected, false);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        switch (state) {
            case Qt::ApplicationActive:
                handleLifecycle(AppLifecycleState::resumed);
                break;
            case Qt::ApplicationInactive:
                handleLifecycle(AppLifecycleState::inactive);
                break;
            case Qt::ApplicationHidden:
            case Qt::ApplicationSuspended:
                handleLifecycle(AppLifecycleState::paused);
                break;
        }
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { handleLifecycle(AppLifecycleState::detached); });
    // Waits for the event loop, and is dropped if the page is destroyed first, since the page is
    // the timer's context.
    QTimer::singleShot(0, this, [this] { chooseStartTab(); });
}

MainPage::~MainPage() = default;

// The service's builder is asked first for each tab but 2; a null from it falls through to the
// radio page or a placeholder.
QWidget* MainPage::buildTab(int index) {
    if (index == 2) return nullptr;  // the equalizer's index has no tab here
    if (services_.buildTab)
        if (QWidget* page = services_.buildTab(index)) return page;
    if (index == kRadioTab) return buildRadioPage(&container_);
    return new PlaceholderPage(placeholderTitle(index));
}

// The slot's layout is its child too, but not a widget, so what is found here is the page that
// addWidget moved into the slot. Null tells showTab that the page is still to be built.
QWidget* MainPage::tabPage(int index) const {
    if (index < 0 || index >= kTabCount) return nullptr;
    const auto children = slots_[index]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

void MainPage::showTab(int index, bool fade) {
    visited_.insert(index);
    if (index >= 0 && index < kTabCount && !tabPage(index)) {
        if (QWidget* page = buildTab(index)) slots_[index]->layout()->addWidget(page);
    }
    if (index >= 0 && index < kTabCount) stack_->setCurrentIndex(index);
    if (miniPlayer_) miniPlayer_->setVisible(index != 1 && index != 2);
    bar_->setCurrentIndex(index);
    if (index != shownIndex_) {
        // shownIndex_ starts at -1, so the first tab appears without a fade whatever `fade` says.
        const bool first = shownIndex_ < 0;
        shownIndex_ = index;
        if (fade && !first) {
            // Opacity drops to 0 before the animation starts, so the new page does not flash at
            // full strength. stop() does not emit finished, so a restart in mid-fade leaves the
            // effect enabled.
            fadeEffect_->setEnabled(true);
            fadeEffect_->setOpacity(0.0);
            fade_.stop();
            fade_.start();
        }
    }
}

double MainPage::fadeOpacity() const { return fadeEffect_->isEnabled() ? fadeEffect_->opacity() : 1.0; }

void MainPage::chooseStartTab() {
    if (startChosen_) return;
    startChosen_ = true;
    const StartupSection section =
        services_.startupSection ? services_.startupSection() : StartupSection::library;
    const playback::PlayerState player =
        services_.playerState ? services_.playerState() : playback::PlayerState();
    const int last = services_.lastVisitedIndex ? services_.lastVisitedIndex() : 0;
    const int tab = startTabFor(section, player, last);
    // With the page on 0 and a start tab of 5, goTo(5) changes the index and the listener shows
    // the tab; an equal index changes nothing.
    if (tab != container_.read(navigationIndexProvider)) container_.notifier(tabHistoryProvider).goTo(tab);
}

bool MainPage::handleBackPress() {
    if (!backHandlers_.handle()) container_.notifier(tabHistoryProvider).back();
    return true;
}

// Only a pause arms the resume branch: inactive then resumed saves playback but does not restart
// it. After paused then resumed, playback restarts if playOnLaunch says so and there is a current
// track that is not playing. The flag is cleared before those checks, so one pause gives one
// chance.
void MainPage::handleLifecycle(AppLifecycleState state) {
    switch (state) {
        case AppLifecycleState::paused:
            pauseSeen_ = true;
            [[fallthrough]];
        case AppLifecycleState::inactive:
        case AppLifecycleState::detached:
            if (services_.persistPlaybackNow) services_.persistPlaybackNow();
            break;
        case AppLifecycleState::resumed: {
            if (!pauseSeen_) break;
            pauseSeen_ = false;
            const bool playOnLaunch = services_.playOnLaunch && services_.playOnLaunch();
            if (!playOnLaunch || !services_.playerState) break;
            const playback::PlayerState player = services_.playerState();
            if (player.currentTrack() && !player.isPlaying() && services_.resume) services_.resume();
            break;
        }
    }
}

void MainPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinScope::of(this).background);
}

bool MainPage::event(QEvent* event) {
    if (event->type() == SkinScope::changedEventType()) update();
    return QWidget::event(event);
}

}  // namespace torvelina
