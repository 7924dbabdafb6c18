#pragma once
// The measurement of one ear: the ear, the progress through its 32 answers, the frequency of the
// tone last played, and the heard / not heard answers. Answers and the repeat wait while a tone
// or an answer is being handled.

#include "app/features/audio_dna/presentation/pages/hearing_test_actions.h"
#include "app/features/audio_dna/presentation/providers/hearing_test_state.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace torvelina {
class LabelledButton;
}

namespace torvelina::audio_dna {

class TestingScreen : public QWidget {
    Q_OBJECT
public:
    TestingScreen(const HearingTestActions& actions, QWidget* parent = nullptr);
    void present(const HearingTestState& state);

    // "125", "1k", "12k", "1.5k".
    static QString formatFrequency(int hz);
    // Whole percent, truncated: 31 of 32 answers is "96%".
    static QString progressText(double progress);

private:
    QLabel* title_;
    QLabel* hint_;
    QProgressBar* bar_;
    QLabel* percent_;
    QLabel* frequency_;
    QLabel* unit_;
    LabelledButton* repeat_;
    LabelledButton* notHeard_;
    LabelledButton* heard_;
    LabelledButton* cancel_;
};

// The ear's localized name.
QString testEarDisplayName(TestEar ear);

}  // namespace torvelina::audio_dna
