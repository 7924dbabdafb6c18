/*
 * Shows the outcome of a hearing test, or a failure page when no profile was completed. The
 * constructor builds both pages and present() makes exactly one of them visible, then fills it
 * from the state, the balance and the contour setting it is given. The recommended balance is
 * worked out again from the profile on each call and kept in recommended_ for the apply button.
 * User input leaves through actions_; the page stores neither the balance nor the contour setting,
 * so the caller presents the new values afterwards.
 */
#include "app/features/audio_dna/presentation/pages/results_screen.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/audio_dna/domain/diriz_era_analysis.h"
#include "app/features/audio_dna/presentation/widgets/hearing_test_parts.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace torvelina::audio_dna {

namespace {
// Below this a balance is worded as centred, which spares the reader a "0.0 dB" with a side.
constexpr double kCenteredWithinDb = 0.01;
}  // namespace

// The sign is expressed by the side and the number is shown without it: -1.5 becomes 1.5 with the
// left wording, 1.5 the same number with the right one. Besides the recommendation, present()
// words the current balance through it, so both read alike.
QString ResultsScreen::balanceLabel(double balanceDb) {
    const AppLocalizations& t = L10n::current();
    if (std::abs(balanceDb) < kCenteredWithinDb) return t.balanceCenterLower();
    return t.dbToSide(fmtNum(std::abs(balanceDb), 1), balanceDb > 0 ? t.toRight() : t.toLeft());
}

ResultsScreen::ResultsScreen(const HearingTestActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
    setObjectName(QStringLiteral("hearingResultsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // This page and the scrolled one below share the outer layout. Whichever is hidden takes no
    // space, so the other fills the screen.
    failure_ = new QWidget(this);
    failure_->setObjectName(QStringLiteral("hearingResultsFailure"));
    auto* failureColumn = new QVBoxLayout(failure_);
    failureColumn->addStretch();
    auto* errorIcon = new HearingIcon(MaterialIcon{"error_outline", MaterialIcon::Style::round}, 64, failure_);
    // A fixed red, independent of the skin.
    errorIcon->setColour(QColor(0xE5, 0x39, 0x35));
    failureColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
    failureText_ = hearingLabel(QStringLiteral("hearingSaveFailed"), failure_, Qt::AlignCenter);
    failureColumn->addWidget(failureText_);
    tryAgain_ = hearingButton(QStringLiteral("hearingTryAgain"), HearingButtonKind::filled, failure_);
    failureColumn->addWidget(tryAgain_, 0, Qt::AlignHCenter);
    failureColumn->addStretch();
    outer->addWidget(failure_);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(14);
    column->setContentsMargins(4, 8, 4, 16);
    normal_ = hearingScrollArea(QStringLiteral("hearingResultsNormal"), content, this);
    outer->addWidget(normal_);

    auto* head = new QHBoxLayout;
    head->addWidget(new HearingIcon(MaterialIcon{"check_circle", MaterialIcon::Style::round}, 32, content));
    title_ = hearingLabel(QStringLiteral("hearingResultTitle"), content);
    head->addWidget(title_, 1);
    column->addLayout(head);
    body_ = hearingLabel(QStringLiteral("hearingResultBody"), content);
    column->addWidget(body_);

    QFrame* contourPanel = hearingPanel(QStringLiteral("hearingContourPanel"), content);
    auto* contourColumn = new QVBoxLayout(contourPanel);
    contourColumn->setContentsMargins(16, 14, 16, 14);
    QLabel* contourTitle = hearingLabel(QStringLiteral("hearingContourTitle"), contourPanel);
    // A fixed name instead of a localized text, so it is set and styled once here and present()
    // leaves it alone.
    contourTitle->setText(QStringLiteral("ZAV Ezozuzi"));
    styleHearingLabel(contourTitle, HearingText::bodyBold);
    contourColumn->addWidget(contourTitle);
    contourHint_ = hearingLabel(QStringLiteral("hearingContourHint"), contourPanel);
    contourColumn->addWidget(contourHint_);
    auto* contourRow = new QHBoxLayout;
    contourLabel_ = hearingLabel(QStringLiteral("hearingContourLabel"), contourPanel);
    contour_ = new ToggleSwitch(contourPanel);
    contour_->setObjectName(QStringLiteral("hearingContourSwitch"));
    // Needed for the clicked signal to carry the new on or off state that the handler below passes
    // on.
    contour_->setCheckable(true);
    contourRow->addWidget(contourLabel_, 1);
    contourRow->addWidget(contour_);
    contourColumn->addLayout(contourRow);
    column->addWidget(contourPanel);

    QFrame* balancePanel = hearingPanel(QStringLiteral("hearingBalancePanel"), content);
    auto* balanceColumn = new QVBoxLayout(balancePanel);
    balanceColumn->setContentsMargins(16, 14, 16, 14);
    balanceColumn->addWidget(new HearingIcon(MaterialIcon{"balance", MaterialIcon::Style::round}, 28, balancePanel));
    recommendation_ = hearingLabel(QStringLiteral("hearingRecommendation"), balancePanel);
    recommendationHint_ = hearingLabel(QStringLiteral("hearingRecommendationHint"), balancePanel);
    current_ = hearingLabel(QStringLiteral("hearingCurrentBalance"), balancePanel);
    balanceColumn->addWidget(recommendation_);
    balanceColumn->addWidget(recommendationHint_);
    balanceColumn->addWidget(current_);
    slider_ = new TorvelinaSlider(balancePanel);
    slider_->setObjectName(QStringLiteral("hearingBalanceSlider"));
    slider_->setMinimumHeight(32);
    balanceColumn->addWidget(slider_);
    auto* sides = new QHBoxLayout;
    // Three labels of equal stretch, aligned left, centre and right, so that their texts sit under
    // the two ends and the middle of the slider.
    sideLeft_ = hearingLabel(QStringLiteral("hearingSideLeft"), balancePanel, Qt::AlignLeft);
    sideCenter_ = hearingLabel(QStringLiteral("hearingSideCenter"), balancePanel, Qt::AlignCenter);
    sideRight_ = hearingLabel(QStringLiteral("hearingSideRight"), balancePanel, Qt::AlignRight);
    sides->addWidget(sideLeft_, 1);
    sides->addWidget(sideCenter_, 1);
    sides->addWidget(sideRight_, 1);
    balanceColumn->addLayout(sides);
    auto* buttons = new QHBoxLayout;
    center_ = hearingButton(QStringLiteral("hearingCenterBalance"), HearingButtonKind::outlined, balancePanel);
    apply_ = hearingButton(QStringLiteral("hearingApplyRecommendation"), HearingButtonKind::filled, balancePanel);
    buttons->addWidget(center_);
    buttons->addWidget(apply_);
    balanceColumn->addLayout(buttons);
    column->addWidget(balancePanel);

    note_ = hearingLabel(QStringLiteral("hearingBalanceSaved"), content);
    column->addWidget(note_);
    done_ = hearingButton(QStringLiteral("hearingDone"), HearingButtonKind::filled, content);
    column->addWidget(done_);
    column->addStretch();

    // The failure page's only control; connected directly, as it takes no argument.
    connect(tryAgain_, &QAbstractButton::clicked, this, actions.tryAgain);
    // Uses clicked rather than toggled: Qt does not emit clicked for setChecked(), so present()
    // can update the switch without the setting being sent back as if the user had changed it.
    connect(contour_, &QAbstractButton::clicked, this, [this](bool on) { actions_.setContourEnabled(on); });
    connect(center_, &QAbstractButton::clicked, this, [this] { actions_.setBalanceDb(0.0); });
    // Reads recommended_ at the moment of the click, so it applies the value from the latest
    // present() with a profile, not the one known at construction.
    connect(apply_, &QAbstractButton::clicked, this, [this] { actions_.setBalanceDb(recommended_); });
    connect(done_, &QAbstractButton::clicked, this, actions.done);
}

// Expects the caller's current balance and contour setting, which may differ from the
// recommendation. It can be called repeatedly; each call overwrites the texts and values of the
// visible page.
void ResultsScreen::present(const HearingTestState& state, double balanceDb, bool contourEnabled) {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    const bool haveProfile = state.completedProfile.has_value();
    // The two visibilities are opposites, so the pages never appear together.
    failure_->setVisible(!haveProfile);
    normal_->setVisible(haveProfile);
    styleHearingLabel(failureText_, HearingText::title);
    failureText_->setText(t.dnaSaveFailed());
    tryAgain_->setText(t.tryAgain());
    // Everything below reads the profile or belongs to the hidden page. Without this return the
    // next statement would dereference an empty optional.
    if (!haveProfile) return;
    // A restored profile has empty result lists in the state: the profile's own results count.
    recommended_ = DirizEraAnalysis::recommendedBalanceDb(state.completedProfile->left, state.completedProfile->right);
    styleHearingLabel(title_, HearingText::title);
    title_->setText(t.dnaResultReady());
    styleHearingLabel(body_, HearingText::body);
    body_->setText(t.dnaResultBody());
    styleHearingLabel(contourHint_, HearingText::body);
    contourHint_->setText(t.dnaContourHint());
    // The label's style and wording both follow the switch: accented while the contour is on,
    // plain with the original sound text while it is off.
    styleHearingLabel(contourLabel_, contourEnabled ? HearingText::accent : HearingText::body);
    contourLabel_->setText(contourEnabled ? t.dnaContourOn() : t.dnaOriginalSound());
    contour_->setChecked(contourEnabled);
    styleHearingLabel(recommendation_, HearingText::bodyBold);
    recommendation_->setText(t.dnaRecommendation(balanceLabel(recommended_)));
    styleHearingLabel(recommendationHint_, HearingText::body);
    // An exact comparison with zero works here, because the recommendation is either a literal 0.0
    // or a multiple of 0.5. The smallest difference that counts, 0.75 dB, doubles to 1.5, rounds
    // to 2 and gives 1.0 dB, so no tiny non-zero value can occur.
    recommendationHint_->setText(recommended_ != 0.0 ? t.dnaStartingPoint() : t.dnaWithinError());
    styleHearingLabel(current_, HearingText::accent);
    // The balance in force, shown next to the recommendation so that the user can compare them
    // before applying it.
    current_->setText(balanceLabel(balanceDb));
    TorvelinaSlider::Params params;
    params.value = balanceDb;
    // Equal limits on both sides put 0 dB in the middle of the track, above the centre label.
    params.min = -kBalanceRangeDb;
    params.max = kBalanceRangeDb;
    params.divisions = kBalanceDivisions;
    params.activeColor = skin.accent;
    params.semanticLabel = t.dnaRecommendation(balanceLabel(balanceDb));
    // Moving the slider only reports the value. The label with the current balance changes when
    // the caller presents the new one.
    params.onChanged = [this](double value) { actions_.setBalanceDb(value); };
    // The same 0.0 that the centre button sends.
    params.resetValue = 0.0;
    slider_->setParams(std::move(params));
    for (QLabel* side : {sideLeft_, sideCenter_, sideRight_}) styleHearingLabel(side, HearingText::body);
    sideLeft_->setText(t.left());
    sideCenter_->setText(t.center());
    sideRight_->setText(t.right());
    center_->setText(t.balanceCenter());
    apply_->setText(t.applyRecommendation());
    styleHearingLabel(note_, HearingText::body);
    note_->setText(t.dnaBalanceSaved());
    done_->setText(t.done());
}

}  // namespace torvelina::audio_dna
