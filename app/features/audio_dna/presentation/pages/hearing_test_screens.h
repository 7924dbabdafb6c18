#pragma once
// The hearing test's screens before and between the measurements: the instructions with the
// practice tones, the choice of ear, the repeat notice and the view shown while the profile is
// built. Each shows the state it is given.

#include "app/features/audio_dna/presentation/pages/hearing_test_actions.h"
#include "app/features/audio_dna/presentation/providers/hearing_test_state.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace torvelina {
class LabelledButton;
}

namespace torvelina::audio_dna {

class InstructionsScreen : public QWidget {
    Q_OBJECT
public:
    InstructionsScreen(const HearingTestActions& actions, QWidget* parent = nullptr);
    void present(const HearingTestState& state);

private:
    QLabel* subtitle_;
    std::vector<std::pair<QLabel*, QLabel*>> steps_;
    QLabel* outro_;
    QLabel* listen_;
    LabelledButton* left_;
    LabelledButton* right_;
    LabelledButton* start_;
    LabelledButton* skip_;
};

class EarSelectionScreen : public QWidget {
    Q_OBJECT
public:
    EarSelectionScreen(const HearingTestActions& actions, QWidget* parent = nullptr);
    void present(const HearingTestState& state);

    LabelledButton* leftEarButton() const { return left_; }
    LabelledButton* rightEarButton() const { return right_; }
    QWidget* leftTestedNotice() const { return notice_; }

private:
    QLabel* title_;
    QLabel* subtitle_;
    LabelledButton* left_;
    LabelledButton* right_;
    QWidget* notice_;
    QLabel* noticeText_;
    LabelledButton* cancel_;
};

class RepeatInstructionsScreen : public QWidget {
    Q_OBJECT
public:
    RepeatInstructionsScreen(const HearingTestActions& actions, QWidget* parent = nullptr);
    void present(const HearingTestState& state);

private:
    QLabel* title_;
    QLabel* body_;
    QLabel* keepVolume_;
    LabelledButton* start_;
};

class BuildingProfileView : public QWidget {
    Q_OBJECT
public:
    explicit BuildingProfileView(QWidget* parent = nullptr);
    void present(const HearingTestState& state);

private:
    QLabel* text_;
};

}  // namespace torvelina::audio_dna
