/*
 * Shows the output settings and keeps them in step with three sources: the output choice, the
 * engine's state and the player. User actions go to the provider's notifier as detached tasks, and
 * a change in a watched source leads back to refresh(), which rewrites every text, value and
 * colour from current state. The device picker runs as a coroutine that first renews the device
 * list and can outlive the section, so it holds the section through a QPointer.
 */
#include "app/features/settings/presentation/widgets/bit_perfect_section.h"

#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_scope.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/output/presentation/providers/bit_perfect_provider.h"
#include "app/features/output/presentation/widgets/device_picker.h"
#include "app/features/output/presentation/widgets/output_status.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QHBoxLayout>
#include <QLabel>

#include <optional>

namespace torvelina {

namespace {

QString statusGlyph(OutputStatusLine::Icon icon) {
    switch (icon) {
        case OutputStatusLine::Icon::information:
            return QStringLiteral("ⓘ");
        case OutputStatusLine::Icon::checkCircle:
            return QStringLiteral("✔");
        case OutputStatusLine::Icon::error:
            return QStringLiteral("⚠");
        case OutputStatusLine::Icon::hourglass:
            return QStringLiteral("⌛");
    }
    // Reached only by a value outside the enumerators; the icon label then stays empty.
    return {};
}

// What the status line shows of the engine's state: the engine's state changes on every poll
// while it plays, the line only when these facts do.
std::optional<OutputEngineFacts> shownOutputFacts(const EqState& eq) {
    // A reference to a nullable state: with no engine state there are no facts, which the status
    // line must tell apart from an engine that has some.
    const NativeState& engine = eq.dynamicAudioState();
    if (!engine) return std::nullopt;
    return outputEngineFacts(*engine);
}

// Green is a fixed colour, the other tones follow the skin. Secondary leaves the switch to share
// the final return, which also serves a value outside the enumerators.
QColor statusColour(OutputStatusLine::Tone tone, const PlayerSkin& skin) {
    switch (tone) {
        case OutputStatusLine::Tone::green:
            return QColor::fromRgba(0xFF3FD98A);
        case OutputStatusLine::Tone::orange:
            return skin.accent;
        case OutputStatusLine::Tone::secondary:
            break;
    }
    return skin.textSecondary;
}

// The picker, opened once the fresh list has arrived and only while the section is on screen.
QCoro::Task<> openDevicePicker(QPointer<BitPerfectSection> section, ProviderContainer* container) {
    auto refresh = container->notifier(bitPerfectProvider).refreshDevices();
    co_await refresh;
    // The section may have been destroyed or hidden during the wait. The QPointer is then null or
    // isVisible() is false, and the picker is dropped instead of opening over another page.
    if (!section || !section->isVisible()) co_return;
    // A copy, not a reference: later changes of the provider do not alter what the picker was
    // given.
    const BitPerfectState snapshot = container->read(bitPerfectProvider);
    // Captures the container and not the section, so a choice still goes through if the section is
    // gone by then. The container has to outlive the picker.
    auto choose = [container](const QString& id) {
        startDetached(container->notifier(bitPerfectProvider).selectDevice(id), "choosing the output device");
    };
    OverlayLayer* layer = OverlayLayer::of(section);
    // Without an overlay layer above the section there is nowhere to show the picker, and the tap
    // ends after the refreshed list.
    if (layer) layer->open(new DevicePicker(snapshot, std::move(choose), layer));
}

}  // namespace

BitPerfectSection::BitPerfectSection(ProviderContainer& container, QWidget* parent)
    : SettingsSection(container, QStringLiteral("wBitPerfectSection"),
                      AppLocalizations::of(parent).wBitPerfectSection(), parent),
      container_(container) {
    setObjectName(QStringLiteral("bitPerfectSection"));
    enabledTile_ = new SettingsTile(SettingsTileType::toggle, icons::boltRounded, this);
    enabledTile_->setObjectName(QStringLiteral("bitPerfectToggle"));
    // The switch only forwards the wish. What it shows is set in refresh() from the provider's
    // state, so the provider decides and not the tile.
    enabledTile_->setOnChanged([this](bool enabled) {
        startDetached(container_.notifier(bitPerfectProvider).setEnabled(enabled),
                      "switching bit-perfect output");
    });
    addRow(enabledTile_);
    deviceTile_ =
        new SettingsTile(SettingsTileType::tap, MaterialIcon{"speaker", MaterialIcon::Style::round}, this);
    deviceTile_->setObjectName(QStringLiteral("outputDeviceTile"));
    deviceTile_->setOnTap([this] { startDetached(showDevicePicker(), "opening the device picker"); });
    addRow(deviceTile_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("outputDeviceNote"));
    note_->setWordWrap(true);
    addRow(note_);
    auto* status = new QWidget(this);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(12, 4, 12, 4);
    statusIcon_ = new QLabel(status);
    statusText_ = new QLabel(status);
    statusText_->setObjectName(QStringLiteral("outputStatusLine"));
    statusText_->setWordWrap(true);
    statusRow->addWidget(statusIcon_, 0, Qt::AlignTop);
    statusRow->addWidget(statusText_, 1);
    addRow(status);

    // One callback for all three sources. It ignores the value it is given, because refresh()
    // needs all the sources together and reads them itself.
    auto rebuild = [this](const auto&) { refresh(); };
    // The subscriptions are held in a member because their callbacks capture this and belong to
    // the section's lifetime.
    subscriptions_.push_back(container_.listen(bitPerfectProvider, rebuild));
    // Only the parts the section shows: the player publishes its position many times a second,
    // and restyling the section on each tick costs more than all of playback.
    subscriptions_.push_back(container_.listen(select(eqProvider, shownOutputFacts), rebuild));
    subscriptions_.push_back(
        container_.listen(select(playback::playerProvider, &playback::PlayerState::isPlaying), rebuild));
    // Fills the section from the present state without waiting for a first change. It comes last
    // because it writes to every tile and label created above.
    refresh();
}

QCoro::Task<> BitPerfectSection::showDevicePicker() {
    // Not a coroutine itself: it wraps this in a QPointer and hands over the task, so nothing
    // after the wait depends on a raw this.
    return openDevicePicker(QPointer<BitPerfectSection>(this), &container_);
}

bool BitPerfectSection::event(QEvent* event) {
    // Texts and colours are both written in refresh(), so one call covers a new language and a new
    // skin. The event still goes on to the base class.
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return SettingsSection::event(event);
}

void BitPerfectSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    const BitPerfectState& state = container_.read(bitPerfectProvider);
    // Uses the same function as the subscription's selector, so the facts shown are exactly those
    // whose change triggers a refresh. A fact read here by another way could go stale.
    const std::optional<OutputEngineFacts> engine = shownOutputFacts(container_.read(eqProvider));
    const bool playing = container_.read(playback::playerProvider).isPlaying();

    setTitle(t.wBitPerfectSection());
    enabledTile_->setTitle(t.wBitPerfectToDac());
    enabledTile_->setSubtitle(state.enabled ? t.wBitPerfectOnSubtitle() : t.wBitPerfectOffSubtitle());
    enabledTile_->setValue(state.enabled);
    deviceTile_->setTitle(t.wOutputDevice());
    // Three cases: a selected device gives its name, a bullet and its exclusive summary; no device
    // while the list loads says it is searching; no device after loading says none was found.
    if (const auto device = state.selectedDevice())
        deviceTile_->setSubtitle(device->name + QStringLiteral(" • ") + device->exclusiveSummary());
    else
        deviceTile_->setSubtitle(state.loading ? t.wSearchingDevices() : t.wNotFound());
    note_->setText(t.wDeviceTakenAtSongStart());
    note_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11.5pt; padding: 0 12px;").arg(skin.textMuted.name()));

    const OutputStatusLine line = describeOutputStatus(
        outputStatusInputs(state.enabled, state.selectedSupportsBitPerfect(), playing, engine), t);
    // name() yields #RRGGBB, a form the style sheet accepts. Icon and text share it so that the
    // line reads as one message.
    const QString colour = statusColour(line.tone, skin).name();
    statusIcon_->setText(statusGlyph(line.icon));
    statusIcon_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    statusText_->setText(line.text);
    statusText_->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

}  // namespace torvelina
