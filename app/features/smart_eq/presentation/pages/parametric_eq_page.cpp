/*
 * Builds the studio page and keeps its widgets in step with the providers. A click or drag goes to
 * a provider's notifier, the change comes back through a listener, and the page redraws from what
 * the provider then holds. The redraws are nested: refresh calls refreshDocuments, which calls
 * refreshGraph, which calls refreshFields, so a change enters at the narrowest one that covers it,
 * and the ticker's frames enter at refreshGraph. Which panel, stage or bar is open is kept in the
 * page itself.
 */
#include "app/features/smart_eq/presentation/pages/parametric_eq_page.h"

#include "app/core/navigation/navigation_stack.h"
#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/core/localization/l10n.h"
#include "app/features/smart_eq/presentation/pages/studio_cards.h"
#include "app/features/smart_eq/presentation/pages/studio_meter_rail.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"
#include "app/features/smart_eq/presentation/pages/studio_preset_panel.h"
#include "app/features/smart_eq/presentation/pages/studio_signal_badge.h"
#include "app/features/smart_eq/presentation/pages/studio_transport.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/corner_arrow_button.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph.h"
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph_painter.h"
#include "app/features/smart_eq/presentation/widgets/reverb_stage.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/features/smart_eq/presentation/widgets/top_chip.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/async_tasks.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace torvelina::smart_eq {

namespace {

constexpr QColor kPageBackground(0x0B, 0x0D, 0x11);
constexpr QColor kPowerOff(0x5A, 0x60, 0x68);
constexpr QColor kEcoAccent(0x4C, 0xD9, 0x7B);

// The crystal light and gravity fields step at most this often under the studio's graph.
constexpr std::chrono::milliseconds kFieldInterval{16};

// A field shows for an effect that runs with some amount.
bool runsWithSomeAmount(const EffectAmountState& effect) {
    // Amounts up to 1e-6 count as none, and the finite test keeps a NaN or infinite amount out of
    // the pow calls in refreshFields.
    return effect.isEnabled && std::isfinite(effect.amount) && effect.amount > 1e-6;
}

QString percentText(double amount) { return QString::number(std::lround(amount * 100.0)) + QLatin1Char('%'); }

// The graph's caption: the document's name in capitals, and the node count when there are nodes.
QString graphTitle(const ParametricEqState& state) {
    // Counts only the corrections of the visual model, so a document without any shows its name
    // alone.
    const qsizetype n = state.visualModel().corrections.size();
    QString title = state.document().name().toUpper();
    if (n > 0) title += QStringLiteral("  ·  ") + QString::number(n);
    return title;
}

}  // namespace

// The ticker gets functions instead of values, so it sees the state of the moment whenever it
// asks. These functions, the button callbacks and the listeners all refer to the container, which
// therefore has to outlive the page. Child widgets belong to the page through their Qt parents.
ParametricEqPage::ParametricEqPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      container_(container),
      ticker_({.mode = [&container] { return container.read(eqVisualModeProvider); },
               .volume = [&container] { return container.read(playback::playerProvider).volume(); },
               .pollSpectrum = {},
               .heardSpectrum =
                   [&container]() -> std::optional<QList<double>> {
                       // There may be no link, which then reads as no spectrum. The local shared
                       // pointer keeps the link alive for the length of the call.
                       const std::shared_ptr<StudioSoundLink> link = container.read(studioSoundLinkProvider);
                       return link ? link->spectrum() : std::nullopt;
                   },
               .pointersDown = [this] { return pointersDown_; },
               .crystalOn = [&container] { return container.read(crystalSoundProvider).isEnabled; },
               .pollTelemetry = {},
               .heardLevels =
                   [&container]() -> std::optional<DspTelemetryFrame> {
                       const std::shared_ptr<StudioSoundLink> link = container.read(studioSoundLinkProvider);
                       return link ? link->levels() : std::nullopt;
                   }}) {
    setObjectName(QStringLiteral("eqStudioPage"));
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());

    presets_ = new StudioPresetPanel(container_, this);
    presets_->hide();
    area_ = new QStackedWidget(this);
    area_->setObjectName(QStringLiteral("eqStudioGraphArea"));
    graph_ = new ParametricEqGraph(&container_, area_);
    simpleBands_ = new SimpleEqBands(&container_, area_);
    // The stage closes itself through the page, so reverbStageOpen_ and the chip stay in step with
    // what is shown.
    reverbStage_ = new ReverbStage(&container_, [this] { setReverbStageOpen(false); }, area_);
    area_->addWidget(graph_);
    area_->addWidget(simpleBands_);
    area_->addWidget(reverbStage_);
    // Over the graph, taking no pointer: the badge 54 px from the left and 36 px above the bottom.
    badge_ = new SignalBadge(container_, area_);
    // The badge and the light fields are children of the area but not pages of its stack, so no
    // layout places them; its resizes are watched to do that by hand.
    area_->installEventFilter(this);
    auto* areaRow = new QHBoxLayout;
    areaRow->setContentsMargins(0, 0, 10, 0);
    areaRow->setSpacing(0);
    areaRow->addWidget(presets_);
    areaRow->addWidget(area_, 1);
    // The right rails: the meter, crystal and gravity while on, the selected node's Q or slope.
    meterRail_ = new StudioMeterRail(this);
    areaRow->addWidget(meterRail_);
    crystalRail_ = new StudioRail(this);
    crystalRail_->setObjectName(QStringLiteral("studioCrystalRail"));
    gravityRail_ = new StudioRail(this);
    gravityRail_->setObjectName(QStringLiteral("studioGravityRail"));
    nodeRail_ = new StudioRail(this);
    nodeRail_->setObjectName(QStringLiteral("studioNodeRail"));
    for (StudioRail* rail : {crystalRail_, gravityRail_, nodeRail_}) areaRow->addWidget(rail);
    column->addLayout(areaRow, 1);

    cards_ = new QStackedWidget(this);
    cards_->setFixedHeight(44);
    // The selected node's id lives in the graph. The card reads and changes it through these two
    // functions, so the graph has to be created before the card.
    bandCard_ = new StudioBandCard(
        container_, [this] { return graph_->selectedNodeId(); },
        [this](std::optional<QString> id) { graph_->setSelectedNodeId(std::move(id)); }, cards_);
    simpleCard_ = new StudioSimpleCard(container_, cards_);
    balanceBar_ = new StudioBalanceBar(container_, cards_);
    cards_->addWidget(bandCard_);
    cards_->addWidget(simpleCard_);
    cards_->addWidget(balanceBar_);
    column->addWidget(cards_);
    transport_ = new StudioTransport(container_, this);
    column->addWidget(transport_);
    // Over everything: a way out in each corner.
    const AppLocalizations& texts = AppLocalizations::of(this);
    const char* cornerNames[] = {"eqStudioCornerTopLeft", "eqStudioCornerTopRight", "eqStudioCornerBottomLeft",
                                 "eqStudioCornerBottomRight"};
    // The index is cast to PageCorner, so cornerNames has to follow the order of that enum. The
    // buttons are in no layout; resizeEvent places them.
    for (int i = 0; i < 4; ++i) {
        corners_[std::size_t(i)] = new CornerArrowButton(static_cast<PageCorner>(i), this);
        corners_[std::size_t(i)]->setObjectName(QLatin1String(cornerNames[i]));
        corners_[std::size_t(i)]->setToolTip(texts.collapse());
        connect(corners_[std::size_t(i)], &QAbstractButton::clicked, this, &ParametricEqPage::closeStudio);
    }
    // Every pointer on the page is counted, whichever child takes it.
    qApp->installEventFilter(this);

    // The selection is not part of any provider, so the three places that show it are refreshed
    // from this signal.
    connect(graph_, &ParametricEqGraph::selectionChanged, this, [this] {
        bandCard_->refresh();
        refreshNodeRail();
        refreshGraph();
    });
    // A frame redraws the graph and its fields only, without restyling chips and cards. The meter
    // bars have their own signal, so the rail can change without a redraw of the graph.
    connect(&ticker_, &StudioEnvelopeTicker::frameChanged, this, &ParametricEqPage::refreshGraph);
    connect(&ticker_, &StudioEnvelopeTicker::meterBarsChanged, this, [this] { meterRail_->setBars(ticker_.meterBars()); });
    // Documents change on every preview of a drag: only what shows them follows.
    watches_.push_back(container_.listen(parametricEqProvider, [this](const ParametricEqState&) { refreshDocuments(); }));
    watches_.push_back(container_.listen(simpleEqProvider, [this](const SimpleEqState&) { refreshDocuments(); }));
    watches_.push_back(
        container_.listen(selectedSimpleBandProvider, [this](const std::optional<int>&) { refreshDocuments(); }));
    watches_.push_back(container_.listen(eqSurfaceProvider, [this](const EqSurface&) { refresh(); }));
    watches_.push_back(container_.listen(eqVisualModeProvider, [this](const EqVisualMode&) { refresh(); }));
    watches_.push_back(container_.listen(bassBoostProvider, [this](const EffectAmountState&) { refresh(); }));
    watches_.push_back(container_.listen(crystalSoundProvider, [this](const EffectAmountState&) { refresh(); }));
    watches_.push_back(container_.listen(reverbProvider, [this](const ReverbState&) { refresh(); }));
    // Only the balance is picked from the player's state; listening to the whole player would run
    // the full refresh for its other changes too.
    watches_.push_back(container_.listen(select(playback::playerProvider, &playback::PlayerState::stereoBalanceDb),
                                         [this](const double&) { refresh(); }));
    // Gives the page its first look without waiting for a change. It comes last because it touches
    // the widgets created above.
    refresh();
}

// Ends the application-wide filtering before any member is torn down.
ParametricEqPage::~ParametricEqPage() { qApp->removeEventFilter(this); }

// Runs early in the constructor, before the graph, the cards and the reverb stage exist. It may
// therefore only create the buttons and store their callbacks; refresh sets the chips' looks and
// refreshDocuments the colour of the power button.
QWidget* ParametricEqPage::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("eqStudioTopBar"));
    bar->setFixedHeight(40);
    auto* row = new QHBoxLayout(bar);
    // Clear of the corner buttons at both ends, as the transport row is.
    row->setContentsMargins(44, 0, 44, 0);
    row->setSpacing(6);

    power_ = new QPushButton(QStringLiteral("EQ"), bar);
    power_->setObjectName(QStringLiteral("eqStudioPower"));
    power_->setFlat(true);
    power_->setCursor(Qt::PointingHandCursor);
    power_->setFont(studio::figureFont(13, true));
    // The switch runs as a detached task, so the click does not wait for it. The colour is not
    // changed here but in refreshDocuments, from the state the provider reports.
    connect(power_, &QPushButton::clicked, this,
            [this] { startDetached(toggleActiveEq(container_), "switching the studio's EQ"); });
    row->addWidget(power_);

    surface_ = new TopChip([this] {
        startDetached(container_.notifier(eqSurfaceProvider).toggle(), "switching the studio's surface");
    }, bar);
    surface_->setObjectName(QStringLiteral("eqStudioSurface"));
    surface_->setToolTip(AppLocalizations::of(this).eqSurfaceSwitch());
    row->addWidget(surface_);
    presetsChip_ = new TopChip([this] { setPresetPanelOpen(!presetPanelOpen_); }, bar);
    presetsChip_->setObjectName(QStringLiteral("eqStudioPresets"));
    row->addWidget(presetsChip_);
    reverbChip_ = new TopChip([this] { setReverbStageOpen(!reverbStageOpen_); }, bar);
    reverbChip_->setObjectName(QStringLiteral("eqStudioReverb"));
    row->addWidget(reverbChip_);
    row->addStretch(1);

    visuals_ = new TopChip([this] { container_.notifier(eqVisualModeProvider).cycle(); }, bar);
    visuals_->setObjectName(QStringLiteral("eqStudioVisualMode"));
    balanceChip_ = new TopChip([this] { setBalanceBarOpen(!balanceBarOpen_); }, bar);
    balanceChip_->setObjectName(QStringLiteral("eqStudioBalance"));
    crystal_ = new TopChip(
        [this] { startDetached(container_.notifier(crystalSoundProvider).toggle(), "switching crystal"); }, bar);
    crystal_->setObjectName(QStringLiteral("eqStudioCrystal"));
    gravity_ = new TopChip(
        [this] { startDetached(container_.notifier(bassBoostProvider).toggle(), "switching the bass boost"); }, bar);
    gravity_->setObjectName(QStringLiteral("eqStudioGravity"));
    for (TopChip* chip : {visuals_, balanceChip_, crystal_, gravity_}) row->addWidget(chip);
    return bar;
}

// The full pass, for changes of surface, effects, visuals, balance and open panels. The order
// matters: refreshFields, reached through refreshDocuments, asks the area for its current widget,
// so the stack has to be switched first.
void ParametricEqPage::refresh() {
    const EqSurface surface = container_.read(eqSurfaceProvider);
    const bool parametric = surface == EqSurface::parametric;
    QWidget* surfaceView = parametric ? static_cast<QWidget*>(graph_) : simpleBands_;
    // The reverb stage covers either surface, and below the balance bar does the same to either
    // card. Closing them brings back the view of the surface that is active by then, since it is
    // worked out anew here.
    area_->setCurrentWidget(reverbStageOpen_ ? static_cast<QWidget*>(reverbStage_) : surfaceView);
    badge_->setVisible(!reverbStageOpen_);
    // The badge is a sibling of the stacked pages, so it is put on top again after a page change.
    badge_->raise();
    QWidget* card = parametric ? static_cast<QWidget*>(bandCard_) : simpleCard_;
    cards_->setCurrentWidget(balanceBarOpen_ ? static_cast<QWidget*>(balanceBar_) : card);
    presets_->setVisible(presetPanelOpen_);
    refreshDocuments();

    surface_->setLook({.label = QStringLiteral("GEq / PEq"), .lit = true, .accent = studio::kCyan, .glow = 0.3, .value = std::nullopt});
    presetsChip_->setLook({.label = QStringLiteral("PRESETS"), .lit = presetPanelOpen_, .accent = std::nullopt,
                           .glow = 0.0, .value = std::nullopt});
    // An open stage lights the chip, but accent and glow come only from a running reverb.
    const bool reverbOn = container_.read(reverbProvider).isEnabled;
    reverbChip_->setLook({.label = QStringLiteral("REVERB"), .lit = reverbStageOpen_ || reverbOn,
                          .accent = reverbOn ? std::optional<QColor>(studio::kReverbAccent) : std::nullopt,
                          .glow = reverbOn ? 1.0 : 0.0, .value = std::nullopt});
    // A balance under 0.05 dB to either side leaves the chip unlit unless its bar is open.
    const double balance = container_.read(playback::playerProvider).stereoBalanceDb();
    const AppLocalizations& table = L10n::current();
    balanceChip_->setLook({.label = QStringLiteral("BALANCE"),
                           .lit = balanceBarOpen_ || std::abs(balance) >= 0.05,
                           .accent = studio::kCyan,
                           .glow = balanceBarOpen_ ? 0.6 : 0.15,
                           .value = balanceRailLabel(balance, table.balanceLeftShort(), table.balanceRightShort())});
    const EqVisualMode mode = container_.read(eqVisualModeProvider);
    const char* modeText = mode == EqVisualMode::full ? "FULL" : mode == EqVisualMode::eco ? "ECO" : "OFF";
    std::optional<QColor> modeAccent;
    if (mode == EqVisualMode::full) modeAccent = studio::kPurple;
    if (mode == EqVisualMode::eco) modeAccent = kEcoAccent;
    visuals_->setLook({.label = QStringLiteral("FX"), .lit = mode != EqVisualMode::off, .accent = modeAccent,
                       .glow = 0.35, .value = QString::fromLatin1(modeText)});
    const EffectAmountState crystal = container_.read(crystalSoundProvider);
    crystal_->setLook({.label = QStringLiteral("VIZADIV"), .lit = crystal.isEnabled,
                       .accent = studio::mixColor(QColor(0x97, 0xA3, 0xAF), QColor(0xF7, 0xFD, 0xFF), crystal.amount),
                       .glow = crystal.amount, .value = percentText(crystal.amount)});
    // A hidden rail takes no room in the row, so the graph area widens while the effect is off.
    crystalRail_->setVisible(crystal.isEnabled);
    // A drag writes the amount to the provider, and the listener brings it back here as the rail's
    // value. There is no separate commit at the end of the drag, unlike on the node rail. The
    // gravity rail below works the same way.
    crystalRail_->setParams({.colour = studio::mixColor(QColor(0x97, 0xA3, 0xAF), QColor(0xF7, 0xFD, 0xFF), crystal.amount),
                             .icon = QStringLiteral("✦"),
                             .value = crystal.amount,
                             .onChanged = [this](double v) { container_.notifier(crystalSoundProvider).setIntensity(v); },
                             .onChangeEnd = {},
                             .label = std::nullopt});
    const EffectAmountState bass = container_.read(bassBoostProvider);
    gravityRail_->setVisible(bass.isEnabled);
    gravityRail_->setParams({.colour = studio::mixColor(QColor(0xFF, 0xD2, 0x8A), QColor(0xFF, 0x4A, 0x22), bass.amount),
                             .icon = QStringLiteral("◉"),
                             .value = bass.amount,
                             .onChanged = [this](double v) { container_.notifier(bassBoostProvider).setGain(v); },
                             .onChangeEnd = {},
                             .label = std::nullopt});
    gravity_->setLook({.label = QStringLiteral("ZIDIZOV"), .lit = bass.isEnabled,
                       .accent = studio::mixColor(QColor(0xFF, 0xD2, 0x8A), QColor(0xFF, 0x4A, 0x22), bass.amount),
                       .glow = bass.amount, .value = percentText(bass.amount)});
    refreshGraph();
}

// The lost selection is dropped first, because the band card, the node rail and the graph all go
// by the selected id. Chips and panels are left alone, which keeps the steps of a drag cheap.
void ParametricEqPage::refreshDocuments() {
    // A node that is gone (deleted, replaced by a preset) is no longer selected.
    if (const std::optional<QString>& id = graph_->selectedNodeId();
        id && !container_.read(parametricEqProvider).visualModel().hasCorrection(*id))
        graph_->setSelectedNodeId(std::nullopt);
    bandCard_->refresh();
    simpleCard_->refresh();
    // Restyling is costly and refresh runs on every preview of a drag: only when the switch moved.
    const bool on = container_.read(activeEqEnabledProvider);
    // powerShown_ is empty before the first run, so the style is set then whichever way the switch
    // stands.
    if (!powerShown_ || *powerShown_ != on) {
        powerShown_ = on;
        power_->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 0 6px; }")
                                  .arg((on ? studio::kCyan : kPowerOff).name()));
    }
    refreshNodeRail();
    refreshGraph();
}

// Offers one value of the selected node: the quality of a peak, or the shelf slope of any other
// type. The rail is hidden when nothing is selected or the id matches no correction.
void ParametricEqPage::refreshNodeRail() {
    const std::optional<QString>& id = graph_->selectedNodeId();
    const eq::EqParametricNode* node = nullptr;
    if (id)
        for (const eq::EqParametricNode& candidate : container_.read(parametricEqProvider).visualModel().corrections)
            if (candidate.id == *id) node = &candidate;
    nodeRail_->setVisible(node != nullptr);
    if (!node) return;
    // The callbacks outlive this call, while node is only a pointer into the model just read, so
    // they capture a copy of the id.
    const QString nodeId = node->id;
    StudioRail::Params params;
    params.icon = QStringLiteral("↕");
    // Moves of the rail only preview the node; the commit follows once, when the drag ends.
    params.onChangeEnd = [this](double) {
        startDetached(container_.notifier(parametricEqProvider).commit(), "committing the node rail");
    };
    if (node->type == eq::EqFilterType::peak) {
        params.colour = nodeTypeColour(node->type);
        params.value = qToRail(node->quality);
        // One decimal below 10 and none from there on: 0.71 reads Q 0.7 and 12.4 reads Q 12.
        params.label = QStringLiteral("Q ") + QString::number(node->quality, 'f', node->quality < 10.0 ? 1 : 0);
        // Only the quality is filled in; the branch below fills in only the slope.
        params.onChanged = [this, nodeId](double v) {
            container_.notifier(parametricEqProvider).previewNode(nodeId, {}, {}, railToQ(v), {});
        };
    } else {
        params.colour = nodeTypeColour(node->type);
        // Maps slopes 0.1 to 1.0 onto the rail's 0 to 1, and onChanged maps them back: 0.55 sits
        // at (0.55 - 0.1) / 0.9 = 0.5, and 0.5 * 0.9 + 0.1 is 0.55 again. A slope outside that
        // range is pinned to an end of the rail, while the label still shows its real value.
        params.value = std::clamp((node->shelfSlope - 0.1) / 0.9, 0.0, 1.0);
        params.label = QStringLiteral("S ") + QString::number(std::lround(node->shelfSlope * 100.0));
        params.onChanged = [this, nodeId](double v) {
            container_.notifier(parametricEqProvider).previewNode(nodeId, {}, {}, {}, v * 0.9 + 0.1);
        };
    }
    nodeRail_->setParams(std::move(params));
}

// Gathers the document, the effects, the selection and the ticker's latest frame into one value
// and hands it to the graph whole. It runs on every ticker frame, so costly work such as restyling
// does not belong here.
void ParametricEqPage::refreshGraph() {
    const ParametricEqState& state = container_.read(parametricEqProvider);
    const EffectAmountState& crystal = container_.read(crystalSoundProvider);
    const EffectAmountState& bass = container_.read(bassBoostProvider);
    const EnvelopeFrame& frame = ticker_.frame();
    ParametricEqGraphInputs inputs;
    inputs.model = state.sharedVisualModel();
    inputs.selectedNodeId = graph_->selectedNodeId();
    inputs.spectrum = frame.spectrum;
    inputs.peakHold = frame.fallingSpectrum;
    inputs.spectrumVersion = static_cast<std::uint64_t>(ticker_.frames());
    inputs.isBassEnabled = bass.isEnabled;
    // A switched-off effect goes in with amount 0, while its chip keeps showing the provider's own
    // amount. Crystal is handled alike.
    inputs.bassAmount = bass.isEnabled ? bass.amount : 0.0;
    inputs.isCrystalEnabled = crystal.isEnabled;
    inputs.crystalAmount = crystal.isEnabled ? crystal.amount : 0.0;
    inputs.crystalFlash = frame.crystalLight.flash;
    inputs.signalLevel = frame.levelLight.level;
    inputs.signalFlash = frame.levelLight.flash;
    inputs.visualsOn = container_.read(eqVisualModeProvider) != EqVisualMode::off;
    inputs.title = graphTitle(state);
    graph_->setInputs(std::move(inputs));
    // A switched-off document shows dimmed; its gestures still work.
    graph_->setDimmed(!state.document().enabled());
    refreshFields();
}

// Each field is created when first needed and afterwards only hidden and shown. Both depend on the
// current page of the area, so opening the reverb stage or the band sliders hides them.
void ParametricEqPage::refreshFields() {
    // Under the parametric graph, in full visuals: the gravity field while the bass boost runs with
    // some gain, the crystal light over it while crystal runs with some intensity.
    const bool fields = area_->currentWidget() == graph_ && container_.read(eqVisualModeProvider) == EqVisualMode::full;
    const EffectAmountState& crystal = container_.read(crystalSoundProvider);
    const EffectAmountState& bass = container_.read(bassBoostProvider);
    const EnvelopeFrame& frame = ticker_.frame();
    // Each dims with the graph over it while the document is off; one that shows again goes
    // under what lies over it (restacking on every frame would repaint the area).
    const auto lay = [this](FieldLayer* field, QWidget* over) {
        // Runs before the early return, so a field already on screen also follows the graph's
        // dimming.
        field->fadeOpacityTo(graph_->dimmed() ? ParametricEqGraph::kDimmedOpacity : 1.0, ParametricEqGraph::kDimFadeMs);
        // isHidden asks for the field's own state. isVisible would also be false while the page
        // itself is hidden, and the field would then be restacked on each call.
        if (!field->isHidden()) return;
        field->stackUnder(over);
        field->show();
    };
    if (fields && runsWithSomeAmount(bass)) {
        // The area may have had its last resize long ago, so a new field is placed at once instead
        // of waiting for the next one.
        if (!gravityField_) {
            gravityField_ = new GravityField(kFieldInterval, area_);
            gravityField_->setObjectName(QStringLiteral("studioGravityField"));
            placeOverlays();
        }
        // An exponent below 1 lifts small amounts and leaves 0 and 1 as they are: 0.25 becomes
        // about 0.41. A missing spectrum goes in as an empty list.
        gravityField_->setInputs(std::pow(bass.amount, 0.65),
                                 frame.spectrum.value_or(QList<double>()));
        // Keeps gravity under crystal in either order of appearance. If crystal is already
        // visible, gravity goes beneath it; if crystal shows later, it is put directly under the
        // graph and so above gravity.
        lay(gravityField_, crystalField_ && crystalField_->isVisible() ? static_cast<QWidget*>(crystalField_) : graph_);
    } else if (gravityField_) {
        gravityField_->hide();
    }
    if (fields && runsWithSomeAmount(crystal)) {
        if (!crystalField_) {
            crystalField_ = new CrystalLightField(kFieldInterval, area_);
            crystalField_->setObjectName(QStringLiteral("studioCrystalLightField"));
            placeOverlays();
        }
        // The same kind of lift with a slightly stronger exponent: 0.25 becomes about 0.44.
        crystalField_->setInputs(std::pow(crystal.amount, 0.6), frame.crystalLight.level, frame.crystalLight.flash,
                                 frame.crystalSpectrum);
        lay(crystalField_, graph_);
    } else if (crystalField_) {
        crystalField_->hide();
    }
}

void ParametricEqPage::placeOverlays() {
    // The badge 54 px from the area's left and 36 px above its bottom; the fields over the graph's
    // plot, inside its scales.
    const QSize hint = badge_->sizeHint();
    // For an area 400 high and a badge 20 high the top is 400 - 36 - 20 = 344, so the bottom edge
    // lies at 364. The width is at least 8.
    badge_->setGeometry(54, area_->height() - 36 - hint.height(), std::max(hint.width(), 8), hint.height());
    // toAlignedRect rounds outward to whole pixels, so the fields cover the whole plot.
    const QRect plot = ParametricEqGeometry::graphRect(area_->size()).toAlignedRect();
    if (gravityField_) gravityField_->setGeometry(plot);
    if (crystalField_) crystalField_->setGeometry(plot);
}

// The preset panel and the reverb stage exclude each other: opening one closes the other, while
// closing one leaves the other's flag alone. Both flags are set before the single refresh, so no
// state with both open is drawn.
void ParametricEqPage::setPresetPanelOpen(bool open) {
    presetPanelOpen_ = open;
    if (open) reverbStageOpen_ = false;
    refresh();
}

void ParametricEqPage::setReverbStageOpen(bool open) {
    reverbStageOpen_ = open;
    if (open) presetPanelOpen_ = false;
    refresh();
}

// The bar takes the card row and not the graph area, so it can be open together with the preset
// panel or the reverb stage.
void ParametricEqPage::setBalanceBarOpen(bool open) {
    balanceBarOpen_ = open;
    refresh();
}

// Installed on the application as well as on the area, so it sees events of widgets outside the
// page too and has to stay cheap. It only observes: the base class gives the answer, and no event
// is held back here.
bool ParametricEqPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) placeOverlays();
    // A press or release anywhere on the page counts, whichever widget takes it.
    const auto type = event->type();
    // The type test has to come before the cast, because mouse events also reach objects that are
    // not widgets, such as the native window.
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(watched))) {
        // An event passed on to the parents comes again: count it once.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Kind, time and button identify one event: they stay the same while it is passed from
        // child to parent, and a press differs from its release in kind.
        const PointerEvent seen{int(type), mouse->timestamp(), int(mouse->button())};
        if (seen != lastPointer_) {
            lastPointer_ = seen;
            // The ticker reads this count through pointersDown. A release that finds it at 0
            // leaves it there, so a press that was not counted cannot make it negative.
            if (type == QEvent::MouseButtonPress) ++pointersDown_;
            else if (pointersDown_ > 0) --pointersDown_;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Lets a single pop through. A second click while the page is still on its way out would otherwise
// take the page beneath it off the stack as well.
void ParametricEqPage::closeStudio() {
    if (closing_) return;
    closing_ = true;
    if (NavigationStack* stack = NavigationStack::of(this)) stack->pop();
}

// The ticker runs only between showEvent and hideEvent, so a hidden page causes no frames. The
// timer has the page as its context, so it does not fire once the page is destroyed.
void ParametricEqPage::showEvent(QShowEvent* event) {
    ticker_.start();
    // After the first frame, and only if the page is still shown then: asking may move what plays
    // onto the engine's own path.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        if (const std::shared_ptr<StudioSoundLink> link = container_.read(studioSoundLinkProvider))
            link->askForSpectrum();
    });
    QWidget::showEvent(event);
}

void ParametricEqPage::hideEvent(QHideEvent* event) {
    ticker_.stop();
    QWidget::hideEvent(event);
}

// The corner buttons lie over the layout and not in it, so each resize moves them by hand. They
// are raised again to stay above the widgets the layout manages.
void ParametricEqPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (CornerArrowButton* corner : corners_) {
        corner->move(CornerArrowButton::placeIn(corner->corner(), size()));
        corner->raise();
    }
}

// The corner tooltips were set at construction and have to be replaced here, while refresh reads
// the short texts of the balance chip anew. The event still goes on to the base class.
bool ParametricEqPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        for (CornerArrowButton* corner : corners_) corner->setToolTip(AppLocalizations::of(this).collapse());
        refresh();
    }
    return QWidget::event(event);
}

// Automatic background filling is turned off in the constructor, so the page paints its own ground
// here, which shows wherever a child leaves it uncovered.
void ParametricEqPage::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.fillRect(rect(), kPageBackground);
}

}  // namespace torvelina::smart_eq
