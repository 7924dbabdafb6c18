#pragma once
// The hearing test's page, slid in from the settings: a header with the way back and, below it,
// the screen of the run's stage. On the desktop the page closes where a phone would switch tabs.

#include "app/features/audio_dna/presentation/providers/hearing_test_state.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace torvelina {
class IconButton;
}

namespace torvelina::audio_dna {

class BuildingProfileView;
class EarSelectionScreen;
class InstructionsScreen;
class RepeatInstructionsScreen;
class ResultsScreen;
class TestingScreen;

class HearingTestPage : public QWidget {
    Q_OBJECT
public:
    explicit HearingTestPage(ProviderContainer& container, QWidget* parent = nullptr);

    QWidget* currentScreen() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void leave();

    ProviderContainer& container_;
    IconButton* back_;
    QLabel* title_;
    QStackedWidget* screens_;
    InstructionsScreen* instructions_;
    EarSelectionScreen* earSelection_;
    RepeatInstructionsScreen* repeat_;
    TestingScreen* testing_;
    BuildingProfileView* building_;
    ResultsScreen* results_;
    Subscription test_;
    Subscription player_;
    Subscription contour_;
};

}  // namespace torvelina::audio_dna
