/*
 * Builds two independent settings sections. The loudness one gathers alignment counts and engine
 * gain into a LoudnessInputs, lets describeLoudness decide what to say, and applies the resulting
 * view to its widgets each time one of its two subscriptions reports a change. The default player
 * one subscribes to nothing: its tile starts a coroutine that attempts the registration and
 * reports a failure, and its texts change only with the language.
 */
#include "app/features/settings/presentation/widgets/loudness_section.h"

#include "app/core/skins/skin_scope.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/features/settings/data/default_player_registration.h"
#include "app/features/settings/presentation/widgets/loudness_status.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <tuple>

namespace torvelina {

namespace {

// QProgressBar counts in integers, so the 0..1 fraction is scaled to this many steps, each a tenth
// of a percent.
constexpr int kProgressSteps = 1000;

// What the section shows of the engine's state, which changes on every poll while it plays.
std::tuple<bool, double, bool> shownLoudnessEngineState(const EqState& eq) {
    const NativeState& engine = eq.dynamicAudioState();
    // The first element tells a missing engine from one at zero gain. refresh() shows both alike,
    // since LoudnessInputs starts at 0 dB and not exclusive.
    if (!engine) return {false, 0.0, false};
    return {true, engine->trackGainDb, engine->exclusiveActive};
}

// Registers the program as the default player; on failure, while the section is still on
// screen, says how to do it by hand.
QCoro::Task<> makeDefaultPlayer(QPointer<DefaultPlayerSection> section) {
    // Held as a local of the coroutine, so the registration stays alive while makeDefault() is
    // suspended.
    const DefaultPlayerRegistration registration = DefaultPlayerRegistration::forThisProgram();
    auto make = registration.makeDefault();
    const Result<void> done = co_await make;
    if (done) co_return;
    // Logged before the section is checked, so a failure leaves a trace even when the section has
    // gone. The message is an argument and not the format, so a percent sign in it is harmless.
    qWarning("%s", done.errorMessage().c_str());
    // The section may have been destroyed during the wait; both the snack bar and the translated
    // text need it.
    if (!section) co_return;
    SnackBar::show(section, AppLocalizations::of(section).wOpenSettingsFailed(),
                   DefaultPlayerSection::kFailureSnackDuration);
}

}  // namespace

LoudnessSection::LoudnessSection(ProviderContainer& container, QWidget* parent)
    : SettingsSection(container, QStringLiteral("wLoudnessSection"),
                      AppLocalizations::of(parent).wLoudnessSection(), parent),
      container_(container) {
    setObjectName(QStringLiteral("loudnessSection"));
    toggle_ = new SettingsTile(SettingsTileType::toggle,
                               MaterialIcon{"graphic_eq", MaterialIcon::Style::round}, this);
    toggle_->setObjectName(QStringLiteral("loudnessToggle"));
    // The notifier flips its own value, whatever the switch shows.
    toggle_->setOnChanged([this](bool) {
        startDetached(container_.notifier(library::loudnessAlignmentProvider).toggle(),
                      "switching loudness alignment");
    });
    addRow(toggle_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("loudnessProgress"));
    // The range is fixed here once; refresh() only moves the value within it.
    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(4);
    addRow(progress_);
    explanation_ = new QLabel(this);
    explanation_->setWordWrap(true);
    addRow(explanation_);
    // The status row is one container, so refresh() can hide the icon, the text and the second
    // line together when alignment is off.
    status_ = new QWidget(this);
    auto* statusLayout = new QVBoxLayout(status_);
    statusLayout->setContentsMargins(12, 4, 12, 4);
    auto* firstLine = new QHBoxLayout;
    statusIcon_ = new QLabel(status_);
    statusText_ = new QLabel(status_);
    statusText_->setObjectName(QStringLiteral("loudnessStatusLine"));
    statusText_->setWordWrap(true);
    firstLine->addWidget(statusIcon_, 0, Qt::AlignTop);
    firstLine->addWidget(statusText_, 1);
    statusLayout->addLayout(firstLine);
    secondLine_ = new QLabel(status_);
    secondLine_->setObjectName(QStringLiteral("loudnessNotBitPerfect"));
    secondLine_->setWordWrap(true);
    statusLayout->addWidget(secondLine_);
    addRow(status_);

    // Both sources lead to the same full refresh, which reads the states anew and ignores the
    // value passed in.
    auto rebuild = [this](const auto&) { refresh(); };
    subscriptions_.push_back(container_.listen(library::loudnessAlignmentProvider, rebuild));
    // Only the gain and the output it shows: restyling the section on every poll of the playing
    // engine costs more than the playback itself.
    subscriptions_.push_back(container_.listen(select(eqProvider, shownLoudnessEngineState), rebuild));
    // Must follow the creation of all the widgets, since it writes to each of them; it gives the
    // section its content before any change arrives.
    refresh();
}

bool LoudnessSection::event(QEvent* event) {
    // Language and skin both end up in refresh(), because the style sheets hold colours as plain
    // text and do not follow the skin by themselves.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return SettingsSection::event(event);
}

void LoudnessSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    const library::LoudnessAlignmentState& alignment = container_.read(library::loudnessAlignmentProvider);
    const NativeState& engine = container_.read(eqProvider).dynamicAudioState();
    LoudnessInputs inputs{
        .enabled = alignment.isEnabled,
        .scanned = alignment.scanned,
        .total = alignment.total,
        .measuring = alignment.isScanning};
    // With no engine the defaults stay, 0 dB and not exclusive, and an enabled section then says
    // that the track needs no correction.
    if (engine) {
        inputs.gainDb = engine->trackGainDb;
        inputs.exclusiveActive = engine->exclusiveActive;
    }
    const LoudnessView view = describeLoudness(inputs, t);

    setTitle(t.wLoudnessSection());
    toggle_->setTitle(t.wLoudnessOneLevel());
    toggle_->setSubtitle(view.subtitle);
    toggle_->setValue(alignment.isEnabled);
    progress_->setVisible(view.progress.has_value());
    // 250 of 800 tracks give 0.3125, times 1000 is 312.5, which lround takes to 313. Without
    // progress the bar is set to 0 while hidden, so it does not come back with an old value.
    progress_->setValue(int(std::lround(view.progress.value_or(0.0) * kProgressSteps)));
    // A copy of the skin's colour, because the transparency set next is meant for the bar's groove
    // alone.
    QColor track = skin.textMuted;
    track.setAlphaF(0.3);
    progress_->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 2px; }")
            .arg(track.name(QColor::HexArgb), skin.accent.name()));
    explanation_->setText(t.wLoudnessExplain());
    explanation_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; padding: 0 12px;").arg(skin.textSecondary.name()));
    // describeLoudness leaves the status at none only when alignment is off. The labels are still
    // written below, with empty texts, so nothing old remains for the next time the row shows.
    status_->setVisible(view.status != LoudnessView::Status::none);
    const bool correction = view.status == LoudnessView::Status::correction;
    const QString colour = (correction ? skin.accent : skin.textSecondary).name();
    statusIcon_->setText(correction ? QStringLiteral("✔") : QStringLiteral("⊖"));
    statusIcon_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    statusText_->setText(view.statusText);
    statusText_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    secondLine_->setText(view.secondLine);
    // An empty label would still take up a line in the layout, so it is hidden and not just
    // cleared.
    secondLine_->setVisible(!view.secondLine.isEmpty());
    secondLine_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(skin.textMuted.name()));
}

// The container goes to the base class and is not kept, as this section reads no provider state.
DefaultPlayerSection::DefaultPlayerSection(ProviderContainer& container, QWidget* parent)
    : SettingsSection(container, QStringLiteral("wDefaultPlayerSection"),
                      AppLocalizations::of(parent).wDefaultPlayerSection(), parent) {
    setObjectName(QStringLiteral("defaultPlayerSection"));
    tile_ = new SettingsTile(SettingsTileType::tap, MaterialIcon{"open_in_new", MaterialIcon::Style::round},
                             this);
    tile_->setObjectName(QStringLiteral("defaultPlayerTile"));
    tile_->setOnTap([this] {
        // The coroutine gets a QPointer because the registration may finish after the section has
        // been destroyed.
        startDetached(makeDefaultPlayer(QPointer<DefaultPlayerSection>(this)), "making the default player");
    });
    addRow(tile_);
    refresh();
}

bool DefaultPlayerSection::event(QEvent* event) {
    // Unlike the loudness section it ignores a change of skin here: refresh() sets texts only, no
    // colours.
    if (event->type() == QEvent::LanguageChange) refresh();
    return SettingsSection::event(event);
}

void DefaultPlayerSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.wDefaultPlayerSection());
    tile_->setTitle(t.wOpenMusicWithThisPlayer());
    tile_->setSubtitle(t.wDefaultPlayerSubtitle());
}

}  // namespace torvelina
