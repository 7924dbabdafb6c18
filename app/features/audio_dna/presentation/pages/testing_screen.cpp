/*
 * Lays out the widgets once in the constructor and fills them from a HearingTestState in
 * present(). Apart from the caption, the constructor leaves labels and buttons without text, so
 * present() has to run before the screen is shown. A click goes straight to a callback taken from
 * the actions; nothing here changes the test or remembers an answer. The buttons therefore unlock
 * and the progress moves only when the owner presents the next state.
 */
#include "app/features/audio_dna/presentation/pages/testing_screen.h"

#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/audio_dna/presentation/widgets/hearing_test_parts.h"
#include "app/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace torvelina::audio_dna {

// The name is looked up at each call, so a caller that keeps the string must ask again after a
// change of language.
QString testEarDisplayName(TestEar ear) {
    return ear == TestEar::left ? L10n::current().leftEar() : L10n::current().rightEar();
}

// Whole thousands drop the decimal, and other values from 1000 up are rounded to one: 12000 gives
// "12k", 1500 gives "1.5k", 1999 gives "2.0k". QString::number ignores the locale, so the
// separator is a dot in each language.
QString TestingScreen::formatFrequency(int hz) {
    if (hz < 1000) return QString::number(hz);
    if (hz % 1000 == 0) return QString::number(hz / 1000) + QLatin1Char('k');
    return QString::number(hz / 1000.0, 'f', 1) + QLatin1Char('k');
}

// Truncating keeps "100%" back until the ear is finished: 31/32 is 96.875 and shows as 96. The
// value is not clamped here, so the caller must pass 0..1.
QString TestingScreen::progressText(double progress) {
    return QString::number(int(std::trunc(progress * 100.0))) + QLatin1Char('%');
}

// The reference to the actions is not kept; each connection below holds its own copy of its
// callback.
TestingScreen::TestingScreen(const HearingTestActions& actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("hearingTestingScreen"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->addWidget(hearingCaption(this));
    title_ = hearingLabel(QStringLiteral("hearingTestingEar"), this, Qt::AlignCenter);
    hint_ = hearingLabel(QStringLiteral("hearingPressHearOnlyIf"), this, Qt::AlignCenter);
    column->addWidget(title_);
    column->addWidget(hint_);
    auto* progressRow = new QHBoxLayout;
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("hearingProgressBar"));
    // A thousand steps let the bar move more finely than the whole percent beside it.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    percent_ = hearingLabel(QStringLiteral("hearingProgressLabel"), this, Qt::AlignRight | Qt::AlignVCenter);
    // hearingLabel() turns wrapping on; here the bar takes all the stretch, so the percent must
    // hold to one line.
    percent_->setWordWrap(false);
    progressRow->addWidget(bar_, 1);
    progressRow->addWidget(percent_);
    column->addLayout(progressRow);
    QFrame* badge = hearingPanel(QStringLiteral("hearingFrequencyBadge"), this);
    badge->setFixedSize(150, 150);
    // Half of the 150 px side as radius turns the panel into a circle. The replacement looks for
    // the literal "16px" that hearingPanel() writes, so a new radius there must be repeated here.
    badge->setStyleSheet(badge->styleSheet().replace(QStringLiteral("16px"), QStringLiteral("75px")));
    auto* badgeColumn = new QVBoxLayout(badge);
    badgeColumn->addWidget(new HearingIcon(MaterialIcon{"graphic_eq", MaterialIcon::Style::round}, 28, badge), 0,
                           Qt::AlignHCenter);
    frequency_ = hearingLabel(QStringLiteral("hearingFrequency"), badge, Qt::AlignCenter);
    unit_ = hearingLabel(QStringLiteral("hearingFrequencyUnit"), badge, Qt::AlignCenter);
    badgeColumn->addWidget(frequency_);
    badgeColumn->addWidget(unit_);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    repeat_ = hearingButton(QStringLiteral("hearingRepeatTone"), HearingButtonKind::text, this,
                            MaterialIcon{"replay", MaterialIcon::Style::round});
    column->addWidget(repeat_, 0, Qt::AlignHCenter);
    auto* answers = new QHBoxLayout;
    answers->setSpacing(16);
    notHeard_ = hearingButton(QStringLiteral("hearingNotHeard"), HearingButtonKind::outlined, this,
                              MaterialIcon{"volume_off", MaterialIcon::Style::round});
    heard_ = hearingButton(QStringLiteral("hearingHeard"), HearingButtonKind::filled, this,
                           MaterialIcon{"volume_up", MaterialIcon::Style::round});
    // Both answers get the same height and replace the 44 px minimum set by hearingButton(), so
    // neither looks like the preferred choice.
    for (LabelledButton* answer : {notHeard_, heard_}) {
        answer->setMinimumHeight(72);
        answers->addWidget(answer);
    }
    column->addLayout(answers);
    column->addStretch();
    cancel_ = hearingButton(QStringLiteral("hearingCancelTest"), HearingButtonKind::text, this);
    column->addWidget(cancel_, 0, Qt::AlignHCenter);
    // With this screen as context object, the connections end when it is destroyed.
    connect(repeat_, &QAbstractButton::clicked, this, actions.repeatTone);
    connect(notHeard_, &QAbstractButton::clicked, this, actions.onNotHeard);
    connect(heard_, &QAbstractButton::clicked, this, actions.onHeard);
    connect(cancel_, &QAbstractButton::clicked, this, actions.cancelFromTesting);
}

// Texts and label colours are set again on each call, so a new language or skin shows up with the
// next state.
void TestingScreen::present(const HearingTestState& state) {
    const AppLocalizations& t = AppLocalizations::of(this);
    styleHearingLabel(title_, HearingText::title);
    title_->setText(state.currentEar ? testEarDisplayName(*state.currentEar) : t.testing());
    styleHearingLabel(hint_, HearingText::body);
    hint_->setText(t.dnaPressHearOnlyIf());
    const PlayerSkin& skin = SkinScope::of(this);
    bar_->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; } "
                                       "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                            .arg(skin.border.name(QColor::HexArgb), skin.accent.name(QColor::HexArgb)));
    // QProgressBar ignores a value outside its range, hence the clamp. 31/32 becomes 968.75 and is
    // rounded to 969.
    bar_->setValue(int(std::lround(std::clamp(state.progress, 0.0, 1.0) * 1000)));
    styleHearingLabel(percent_, HearingText::bodyBold);
    percent_->setText(progressText(state.progress));
    styleHearingLabel(frequency_, HearingText::large);
    styleHearingLabel(unit_, HearingText::body);
    // Until a tone has a frequency both labels are hidden; the badge has a fixed size, so the
    // layout around it does not jump.
    frequency_->setVisible(state.currentFrequency.has_value());
    unit_->setVisible(state.currentFrequency.has_value());
    if (state.currentFrequency) frequency_->setText(formatFrequency(*state.currentFrequency));
    unit_->setText(t.unitHz());
    repeat_->setText(t.repeat());
    notHeard_->setText(t.dontHear());
    heard_->setText(t.hear());
    cancel_->setText(t.cancelTest());
    // The cancel button is left out on purpose, so the user can leave while a tone is still being
    // handled.
    for (LabelledButton* control : {repeat_, notHeard_, heard_}) control->setEnabled(!state.isPlayingTone);
}

}  // namespace torvelina::audio_dna
