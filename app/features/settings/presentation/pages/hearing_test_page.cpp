/*
 * Shows the hearing test as one page with a stack of screens, one of which is visible at a time.
 * The screens get a shared set of actions that call the test's and the player's notifiers; the
 * state changes that follow come back through subscriptions to refresh, which fills and shows the
 * screen for the current stage. The test state lives in the provider container, not in the page,
 * so closing the page does not by itself change it.
 */
#include "app/features/settings/presentation/pages/hearing_test_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/audio_dna/presentation/pages/hearing_test_screens.h"
#include "app/features/audio_dna/presentation/pages/results_screen.h"
#include "app/features/audio_dna/presentation/pages/testing_screen.h"
#include "app/features/settings/presentation/providers/hearing_test_providers.h"
#include "app/features/audio_dna/presentation/widgets/hearing_test_parts.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "platform/state/async_tasks.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvelina::audio_dna {

namespace {

constexpr int kPageContentWidth = 640;

// "Done": the player rereads the stored profile for its contour before the page closes.
QCoro::Task<> finishHearingTest(ProviderContainer* container, QPointer<QWidget> page) {
    // The steps keep their order: completeTest runs after the reload has ended, and the page
    // closes last. The page can be destroyed during the wait, hence the QPointer; the container is
    // a raw pointer and must outlive the task.
    auto reloading = container->notifier(playback::playerProvider).reloadDirizEraProfile();
    co_await reloading;
    container->notifier(hearingTestProvider).completeTest();
    // Tested after completeTest, so the test is completed even when the page is already gone.
    if (!page) co_return;
    if (NavigationStack* stack = NavigationStack::of(page)) stack->pop();
}

}  // namespace

HearingTestPage::HearingTestPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("hearingTestPage"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(28, 24, 28, 20);
    auto* content = new QWidget(this);
    // The layout centers a widget that cannot grow to fill its cell. On a page 1000 wide, 944
    // remain inside the margins and the content gets 640 with 152 free on each side.
    content->setMaximumWidth(kPageContentWidth);
    outer->addWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    back_ = new IconButton(icons::arrowBackRounded, 24, content);
    back_->setObjectName(QStringLiteral("hearingTestBack"));
    connect(back_, &QAbstractButton::clicked, this, &HearingTestPage::leave);
    header->addWidget(back_);
    header->addWidget(new HearingIcon(MaterialIcon{"hearing", MaterialIcon::Style::round}, 28, content));
    title_ = new QLabel(QStringLiteral("DirizERA"), content);
    title_->setObjectName(QStringLiteral("hearingTestTitle"));
    header->addWidget(title_, 1);
    column->addLayout(header);

    // The actions outlive this constructor, so they capture the container pointer and the small
    // lookup by value; a reference to either local would dangle. The notifier is looked up anew on
    // each call.
    ProviderContainer* c = &container_;
    auto notifier = [c]() -> HearingTestNotifier& { return c->notifier(hearingTestProvider); };
    HearingTestActions actions;
    actions.playPracticeTone = [notifier](TestEar ear) {
        startDetached(notifier().playPracticeTone(ear), "playing the practice tone");
    };
    actions.proceedToEarSelection = [notifier] { notifier().proceedToEarSelection(); };
    actions.skipTest = [this] { leave(); };
    actions.startLeftEarTest = [notifier] { startDetached(notifier().startLeftEarTest(), "starting the left ear"); };
    actions.startRightEarTest = [notifier] {
        startDetached(notifier().startRightEarTest(), "starting the right ear");
    };
    // The state is changed while the page is still up, and leave() comes last because this action
    // belongs to the page being closed.
    actions.cancelFromEarSelection = [this, notifier] {
        notifier().startTest();
        leave();
    };
    actions.beginNextPass = [notifier] { notifier().beginNextPass(); };
    actions.repeatTone = [notifier] { startDetached(notifier().repeatTone(), "repeating the tone"); };
    actions.onHeard = [notifier] { startDetached(notifier().onHeard(), "answering heard"); };
    actions.onNotHeard = [notifier] { startDetached(notifier().onNotHeard(), "answering not heard"); };
    // stopTest runs as a detached task, so startTest and leave follow without waiting for it to
    // finish.
    actions.cancelFromTesting = [this, notifier] {
        startDetached(notifier().stopTest(), "stopping the hearing test");
        notifier().startTest();
        leave();
    };
    actions.tryAgain = [notifier] { notifier().startTest(); };
    actions.setContourEnabled = [c](bool on) {
        startDetached(c->notifier(playback::playerProvider).setDirizEraContourEnabled(on),
                      "switching the hearing contour");
    };
    actions.setBalanceDb = [c](double balanceDb) {
        startDetached(c->notifier(playback::playerProvider).setStereoBalanceDb(balanceDb), "setting the balance");
    };
    // Closing is left to the task, which waits for the player first; calling leave() here would
    // close the page before the profile is reread.
    actions.done = [this, c] {
        startDetached(finishHearingTest(c, QPointer<QWidget>(this)), "finishing the hearing test");
    };

    screens_ = new QStackedWidget(content);
    instructions_ = new InstructionsScreen(actions, screens_);
    earSelection_ = new EarSelectionScreen(actions, screens_);
    repeat_ = new RepeatInstructionsScreen(actions, screens_);
    testing_ = new TestingScreen(actions, screens_);
    building_ = new BuildingProfileView(screens_);
    results_ = new ResultsScreen(actions, screens_);
    // The stack shows the first screen added until told otherwise; the refresh at the end of the
    // constructor picks the one that fits the stage, which may already be a later one.
    for (QWidget* screen : std::initializer_list<QWidget*>{instructions_, earSelection_, repeat_, testing_, building_,
                                                           results_})
        screens_->addWidget(screen);
    column->addWidget(screens_, 1);

    // Three sources can change what is shown: the test itself, the stereo balance and the contour
    // switch. The player is narrowed to its balance, the one player value the results screen
    // needs. The callbacks ignore their arguments, since refresh reads the current values itself.
    test_ = container_.watch(hearingTestProvider, [this](const HearingTestState&) { refresh(); });
    player_ = container_.listen(select(playback::playerProvider, &playback::PlayerState::stereoBalanceDb),
                               [this](double) { refresh(); });
    contour_ = container_.listen(playback::dirizEraContourEnabledProvider, [this](const auto&) { refresh(); });
    refresh();
}

QWidget* HearingTestPage::currentScreen() const { return screens_->currentWidget(); }

// Sets everything anew from the current skin and state, so it can be called at any time and any
// number of times. Each screen is filled before it is made current, so it does not appear with old
// content.
void HearingTestPage::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    styleLabel(title_, {skin.accent, 26, 700, skin.titleFont});
    back_->setIconColor(skin.textPrimary);
    // Qt's own word for it, in the interface's language.
    back_->setToolTip(QCoreApplication::translate("QFileDialog", "Back"));
    const HearingTestState& state = container_.read(hearingTestProvider);
    switch (state.stage) {
    case TestStage::instructions:
        instructions_->present(state);
        screens_->setCurrentWidget(instructions_);
        break;
    case TestStage::earSelection:
        earSelection_->present(state);
        screens_->setCurrentWidget(earSelection_);
        break;
    case TestStage::repeatInstructions:
        repeat_->present(state);
        screens_->setCurrentWidget(repeat_);
        break;
    // Both ears share one screen, which gets the stage with the state.
    case TestStage::testingLeft:
    case TestStage::testingRight:
        testing_->present(state);
        screens_->setCurrentWidget(testing_);
        break;
    case TestStage::buildingProfile:
        building_->present(state);
        screens_->setCurrentWidget(building_);
        break;
    // A completed test keeps the results screen, so the view does not change if the page is still
    // open at that stage. Balance and contour are read from the player's providers because they
    // are not part of the test state.
    case TestStage::results:
    case TestStage::completed:
        results_->present(state, container_.read(playback::playerProvider).stereoBalanceDb(),
                       container_.read(playback::dirizEraContourEnabledProvider));
        screens_->setCurrentWidget(results_);
        break;
    }
}

// Closes the page and leaves the test state alone, so an action that has to change the test does
// it before calling this. Outside a navigation stack it does nothing.
void HearingTestPage::leave() {
    if (NavigationStack* stack = NavigationStack::of(this)) stack->pop();
}

bool HearingTestPage::event(QEvent* event) {
    // Qt sends this event when a translator is installed or removed; the texts set in refresh
    // would otherwise stay in the old language. The event still goes on to QWidget.
    if (event->type() == QEvent::LanguageChange) refresh();
    return QWidget::event(event);
}

// Fills the page with the skin's background, looked up on each paint, so after a change of skin a
// repaint is enough for it.
void HearingTestPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), SkinScope::of(this).background);
}

}  // namespace torvelina::audio_dna
