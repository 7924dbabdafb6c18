/*
 * Builds the widgets of four hearing test screens and fills them from the test state. The
 * constructors create the layout and connect the buttons, but set no texts; present() supplies
 * wording, label styles and enabled states, so it has to run before a screen is shown and again
 * whenever the state changes. Clicks go out through the functions in HearingTestActions, and the
 * screens change no test state themselves. The two longer pages share a scrolling column, while
 * the ear choice and the building view lay out directly on the screen.
 */
#include "app/features/audio_dna/presentation/pages/hearing_test_screens.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/audio_dna/presentation/widgets/hearing_test_parts.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvelina::audio_dna {

namespace {

using ScreenText = QString (AppLocalizations::*)() const;

// Holds pointers to the localization getters rather than finished strings, so present() can look
// the wording up anew each time.
struct InstructionStep {
    const char* icon;
    ScreenText title;
    ScreenText body;
};

// The order here is the order on screen. The constructor makes one title and body pair per entry,
// and present() relies on that match.
const InstructionStep kSteps[] = {
    {"headphones", &AppLocalizations::dnaStep1Title, &AppLocalizations::dnaStep1Body},
    {"volume_down", &AppLocalizations::dnaStep2Title, &AppLocalizations::dnaStep2Body},
    {"meeting_room", &AppLocalizations::dnaStep3Title, &AppLocalizations::dnaStep3Body},
    {"timer", &AppLocalizations::dnaStep4Title, &AppLocalizations::dnaStep4Body},
    {"touch_app", &AppLocalizations::dnaStep5Title, &AppLocalizations::dnaStep5Body},
};

// A scrolling column for a screen's content.
QVBoxLayout* scrollingColumn(QWidget* screen) {
    // The outer layout only makes the scroll area fill the screen, hence its zero margins; the
    // visible margins belong to the inner column.
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 8, 4, 16);
    column->setSpacing(14);
    outer->addWidget(hearingScrollArea(QStringLiteral("hearingScreenScroll"), content, screen));
    // Callers add their rows to this column and reach the scrolled widget through its
    // parentWidget(), which is the content widget the layout was installed on.
    return column;
}

}  // namespace

InstructionsScreen::InstructionsScreen(const HearingTestActions& actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hearingInstructionsScreen"));
    QVBoxLayout* column = scrollingColumn(this);
    // The labels and buttons are created on the scrolled widget, not on the screen, so they move
    // with the column.
    QWidget* content = column->parentWidget();
    auto* head = new QHBoxLayout;
    subtitle_ = hearingLabel(QStringLiteral("hearingPersonalProfile"), content);
    // The stretch of 1 gives the subtitle the spare width and keeps the icon at the far edge.
    head->addWidget(subtitle_, 1);
    head->addWidget(new HearingIcon(MaterialIcon{"headphones", MaterialIcon::Style::round}, 36, content));
    column->addLayout(head);
    for (const InstructionStep& step : kSteps) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        QFrame* frame = hearingPanel(QStringLiteral("hearingStepIcon"), content);
        // A 40 pixel square less 8 pixels of margin on each side leaves 24, enough for the 22
        // pixel icon.
        frame->setFixedSize(40, 40);
        auto* frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(8, 8, 8, 8);
        frameLayout->addWidget(new HearingIcon(MaterialIcon{step.icon, MaterialIcon::Style::round}, 22, frame));
        // Aligned to the top so that the icon stays level with the title when the body text wraps
        // over several lines.
        row->addWidget(frame, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel* title = hearingLabel(QStringLiteral("hearingStepTitle"), content);
        QLabel* body = hearingLabel(QStringLiteral("hearingStepBody"), content);
        texts->addWidget(title);
        texts->addWidget(body);
        row->addLayout(texts, 1);
        column->addLayout(row);
        // Only the two labels are remembered, because present() rewrites nothing else in a row;
        // their position in steps_ is the step's index in kSteps.
        steps_.emplace_back(title, body);
    }
    outro_ = hearingLabel(QStringLiteral("hearingOutro"), content);
    column->addWidget(outro_);
    listen_ = hearingLabel(QStringLiteral("hearingListenSample"), content);
    column->addWidget(listen_);
    auto* practice = new QHBoxLayout;
    left_ = hearingButton(QStringLiteral("hearingPracticeLeft"), HearingButtonKind::outlined, content,
                          MaterialIcon{"chevron_left", MaterialIcon::Style::round});
    right_ = hearingButton(QStringLiteral("hearingPracticeRight"), HearingButtonKind::outlined, content,
                           MaterialIcon{"chevron_right", MaterialIcon::Style::round});
    practice->addWidget(left_);
    practice->addWidget(right_);
    column->addLayout(practice);
    start_ = hearingButton(QStringLiteral("hearingStartTest"), HearingButtonKind::filled, content);
    column->addWidget(start_);
    skip_ = hearingButton(QStringLiteral("hearingSkipTest"), HearingButtonKind::text, content);
    column->addWidget(skip_, 0, Qt::AlignHCenter);
    // Takes up the spare height at the end, so the rows keep their own heights on a tall window.
    column->addStretch();
    // The function is copied into the lambda, which adds the ear that the plain click signal
    // cannot carry. The screen therefore does not need the actions object after construction, and
    // later changes to that object do not reach these buttons.
    connect(left_, &QAbstractButton::clicked, this, [f = actions.playPracticeTone] { f(TestEar::left); });
    connect(right_, &QAbstractButton::clicked, this, [f = actions.playPracticeTone] { f(TestEar::right); });
    // Connected directly because these take no argument: Qt drops the signal's checked flag. An
    // action that was not wired keeps its default from HearingTestActions and the click does
    // nothing.
    connect(start_, &QAbstractButton::clicked, this, actions.proceedToEarSelection);
    connect(skip_, &QAbstractButton::clicked, this, actions.skipTest);
}

// Rewrites all the texts on each call, whatever changed, so repeated calls give the same result
// and a changed language is picked up by the next one.
void InstructionsScreen::present(const HearingTestState& state) {
    const AppLocalizations& t = AppLocalizations::of(this);
    styleHearingLabel(subtitle_, HearingText::title);
    subtitle_->setText(t.dnaPersonalSoundProfile());
    // Walks the table alongside steps_. It stays within bounds because the constructor added
    // exactly one pair for each entry.
    const InstructionStep* step = kSteps;
    for (const auto& [title, body] : steps_) {
        styleHearingLabel(title, HearingText::bodyBold);
        // The arrow binds tighter than the member pointer operator, so this picks the getter from
        // the step first and then calls it on t; the outer parentheses are required for the call.
        title->setText((t.*step->title)());
        styleHearingLabel(body, HearingText::body);
        body->setText((t.*step->body)());
        ++step;
    }
    styleHearingLabel(outro_, HearingText::body);
    outro_->setText(t.dnaOutro());
    styleHearingLabel(listen_, HearingText::bodyBold);
    listen_->setText(t.dnaListenSample());
    left_->setText(t.leftSide());
    right_->setText(t.rightSide());
    // Both practice buttons are locked while a tone plays, so a second one cannot be requested
    // from here on top of it. Starting and skipping stay available.
    left_->setEnabled(!state.isPlayingTone);
    right_->setEnabled(!state.isPlayingTone);
    start_->setText(t.startTest());
    skip_->setText(t.skipTest());
}

EarSelectionScreen::EarSelectionScreen(const HearingTestActions& actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hearingEarSelectionScreen"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    // Together with the stretch before the cancel button this centres the ear choice vertically
    // and leaves cancelling at the bottom edge.
    column->addStretch();
    column->addWidget(hearingCaption(this));
    title_ = hearingLabel(QStringLiteral("hearingEarTitle"), this, Qt::AlignCenter);
    subtitle_ = hearingLabel(QStringLiteral("hearingEarSubtitle"), this, Qt::AlignCenter);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    auto* ears = new QHBoxLayout;
    ears->setSpacing(16);
    left_ = hearingButton(QStringLiteral("hearingLeftEar"), HearingButtonKind::outlined, this,
                          MaterialIcon{"headset", MaterialIcon::Style::round});
    right_ = hearingButton(QStringLiteral("hearingRightEar"), HearingButtonKind::outlined, this,
                           MaterialIcon{"headset", MaterialIcon::Style::round});
    // One minimum size for both, so that the ears look equal; 96 pixels of height also leave room
    // for the second line with the check mark.
    for (LabelledButton* ear : {left_, right_}) {
        ear->setMinimumSize(160, 96);
        ears->addWidget(ear);
    }
    column->addLayout(ears);
    // The icon and text are children of this panel, so present() shows or hides the whole notice
    // through notice_ alone.
    notice_ = hearingPanel(QStringLiteral("hearingLeftTestedNotice"), this);
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(14, 10, 14, 10);
    noticeRow->addWidget(new HearingIcon(MaterialIcon{"check_circle", MaterialIcon::Style::round}, 20, notice_));
    noticeText_ = hearingLabel(QStringLiteral("hearingLeftTestedText"), notice_);
    noticeRow->addWidget(noticeText_, 1);
    column->addWidget(notice_);
    column->addStretch();
    cancel_ = hearingButton(QStringLiteral("hearingCancelTest"), HearingButtonKind::text, this);
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(left_, &QAbstractButton::clicked, this, actions.startLeftEarTest);
    connect(right_, &QAbstractButton::clicked, this, actions.startRightEarTest);
    connect(cancel_, &QAbstractButton::clicked, this, actions.cancelFromEarSelection);
}

// Derives the page from the two result lists alone. With both empty, only the left ear can be
// chosen; with left results, only the right one; with both filled, neither button is enabled.
void EarSelectionScreen::present(const HearingTestState& state) {
    const AppLocalizations& t = AppLocalizations::of(this);
    // An ear counts as tested as soon as its list holds any result; completeness is not checked
    // here.
    const bool leftDone = !state.leftEarResults.isEmpty();
    const bool rightDone = !state.rightEarResults.isEmpty();
    styleHearingLabel(title_, HearingText::title);
    // The heading follows the left ear only, since that one is measured first: it names the right
    // ear once left results exist.
    title_->setText(leftDone ? t.dnaNowRightEar() : t.dnaStartLeftEar());
    styleHearingLabel(subtitle_, HearingText::body);
    subtitle_->setText(leftDone ? t.dnaLastPart() : t.dnaOneEarThenOther());
    // A done ear is drawn dimmed with a check mark under its label.
    left_->setText(leftDone ? t.leftEar() + QStringLiteral("\n✓") : t.leftEar());
    right_->setText(rightDone ? t.rightEar() + QStringLiteral("\n✓") : t.rightEar());
    left_->setEnabled(!leftDone);
    // This condition keeps the order of the ears: the right one opens only after the left has
    // results, and closes again once it has its own.
    right_->setEnabled(leftDone && !rightDone);
    notice_->setVisible(leftDone);
    styleHearingLabel(noticeText_, HearingText::bodyBold);
    noticeText_->setText(t.leftEarTested());
    cancel_->setText(t.cancelTest());
}

// A single button leads on from here, to the next pass; the page offers no cancel of its own.
RepeatInstructionsScreen::RepeatInstructionsScreen(const HearingTestActions& actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("hearingRepeatScreen"));
    QVBoxLayout* column = scrollingColumn(this);
    QWidget* content = column->parentWidget();
    column->addWidget(new HearingIcon(MaterialIcon{"replay", MaterialIcon::Style::round}, 64, content), 0,
                      Qt::AlignHCenter);
    title_ = hearingLabel(QStringLiteral("hearingRepeatTitle"), content, Qt::AlignCenter);
    body_ = hearingLabel(QStringLiteral("hearingRepeatBody"), content, Qt::AlignCenter);
    keepVolume_ = hearingLabel(QStringLiteral("hearingKeepVolume"), content, Qt::AlignCenter);
    column->addWidget(title_);
    column->addWidget(body_);
    column->addWidget(keepVolume_);
    start_ = hearingButton(QStringLiteral("hearingStartSecondPass"), HearingButtonKind::filled, content);
    column->addWidget(start_);
    column->addStretch();
    connect(start_, &QAbstractButton::clicked, this, actions.beginNextPass);
}

// The state is not read, as the wording is the same for each repeat. The parameter keeps the call
// alike for all the screens.
void RepeatInstructionsScreen::present(const HearingTestState&) {
    const AppLocalizations& t = AppLocalizations::of(this);
    styleHearingLabel(title_, HearingText::title);
    title_->setText(t.dnaRepeatMeasure());
    styleHearingLabel(body_, HearingText::body);
    body_->setText(t.dnaRepeatBody());
    styleHearingLabel(keepVolume_, HearingText::bodyBold);
    keepVolume_->setText(t.dnaKeepVolume());
    start_->setText(t.dnaStartSecondPass());
}

BuildingProfileView::BuildingProfileView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hearingBuildingProfile"));
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    // The spinner receives its accent colour here, at construction; present() touches only the
    // label below it.
    column->addWidget(new BusySpinner(40, SkinScope::of(this).accent, this), 0, Qt::AlignHCenter);
    text_ = hearingLabel(QStringLiteral("hearingCreatingContour"), this, Qt::AlignCenter);
    column->addWidget(text_);
    column->addStretch();
}

// Nothing here depends on the progress of the work: the view shows the same line and spinner until
// the caller replaces it.
void BuildingProfileView::present(const HearingTestState&) {
    styleHearingLabel(text_, HearingText::body);
    text_->setText(AppLocalizations::of(this).dnaCreatingContour());
}

}  // namespace torvelina::audio_dna
