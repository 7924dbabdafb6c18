#pragma once
// The finished hearing profile: the personal contour's switch, the recommended stereo balance and
// a balance control that acts on the player at once; or, when no profile could be saved, a way to
// try again.

#include "app/features/audio_dna/presentation/pages/hearing_test_actions.h"
#include "app/features/audio_dna/presentation/providers/hearing_test_state.h"

#include <QWidget>

class QLabel;

namespace torvelina {
class LabelledButton;
class TorvelinaSlider;
class ToggleSwitch;
}  // namespace torvelina

namespace torvelina::audio_dna {

class ResultsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBalanceRangeDb = 6.0;
    static constexpr int kBalanceDivisions = 24;  // 0.5 dB steps

    ResultsScreen(const HearingTestActions& actions, QWidget* parent = nullptr);
    void present(const HearingTestState& state, double balanceDb, bool contourEnabled);

    // "centered" within 0.01 dB, else "4.0 dB to the left" in the language in force.
    static QString balanceLabel(double balanceDb);
    double recommendedBalanceDb() const { return recommended_; }

private:
    HearingTestActions actions_;
    double recommended_ = 0.0;
    QWidget* failure_;
    QLabel* failureText_;
    LabelledButton* tryAgain_;
    QWidget* normal_;
    QLabel* title_;
    QLabel* body_;
    QLabel* contourHint_;
    QLabel* contourLabel_;
    ToggleSwitch* contour_;
    QLabel* recommendation_;
    QLabel* recommendationHint_;
    QLabel* current_;
    TorvelinaSlider* slider_;
    QLabel* sideLeft_;
    QLabel* sideCenter_;
    QLabel* sideRight_;
    LabelledButton* center_;
    LabelledButton* apply_;
    QLabel* note_;
    LabelledButton* done_;
};

}  // namespace torvelina::audio_dna
