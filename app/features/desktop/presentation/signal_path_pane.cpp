/*
 * Shows the stages a sound passes through, as a scrolling column of stage boxes followed by status
 * rows. A change of the player, the equalizer, the capabilities or the format line leads to
 * refresh(), where gather() reads all of them again and present() turns them into a view with
 * signalPathView() and fills the widgets from it. Selectors on the player and the equalizer let
 * through only changes in the facts they pick. While the pane is hidden the work is put off:
 * stale_ is set, and showEvent() catches up.
 */
#include "app/features/desktop/presentation/signal_path_pane.h"

#include "app/features/desktop/presentation/widgets/live_on_air_panel.h"
#include "app/features/desktop/presentation/widgets/signal_path_elements.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/providers/eq_requests.h"
#include "app/features/playback/presentation/providers/audio_engine_bridge_providers.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/providers/track_format_provider.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/l10n/app_localizations.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace torvelina {

namespace style = signal_path_style;

namespace {

// A bare codec name is coloured by its kind; a full format line stays plain.
std::optional<style::Gradient> sourceGradient(const QString& source) {
    // The DSD test comes first, so its colour wins should a name pass both tests.
    if (playback::isDsdCodec(source)) return style::kGreenGradient;
    if (playback::isLosslessCodec(source)) return style::kLosslessGradient;
    return std::nullopt;
}

// What the pane shows of the engine's report: the facts its view reads and, for a stream, those of
// the on-air panel. The report changes with every poll while the native path plays; these only
// when something shown does.
struct ShownEngineFacts {
    SignalEngineFacts path;
    // Empty unless the report is live, so on-air values cannot cause a refresh for other items.
    std::optional<LiveOnAirFacts> onAir;
    bool operator==(const ShownEngineFacts&) const = default;
};

struct ShownEqFacts {
    EqRequests requests;
    std::optional<ShownEngineFacts> engine;
    bool operator==(const ShownEqFacts&) const = default;
};

// Reduces the equalizer's state to the part that is compared between updates. With no engine
// report the engine part is empty, so the first report to arrive counts as a change.
ShownEqFacts shownEqFacts(const EqState& eq) {
    const NativeState& engine = eq.dynamicAudioState();
    if (!engine) return {EqRequests(eq), std::nullopt};
    return {EqRequests(eq),
            ShownEngineFacts{signalEngineFacts(*engine),
                             engine->live ? std::optional(liveOnAirFacts(*engine)) : std::nullopt}};
}

}  // namespace

SignalPathPane::SignalPathPane(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("windowsSignalPathPane"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(style::kBackground));
    setPalette(palette);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("windows-signal-path-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);

    header_ = new QLabel(QStringLiteral("SIGNAL PATH"), content);
    header_->setObjectName(QStringLiteral("signalPathHeader"));
    QFont headerFont(QString::fromLatin1(style::kFamily));
    headerFont.setPointSizeF(10);
    headerFont.setWeight(QFont::Bold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    header_->setFont(headerFont);
    header_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(style::kGold).name()));
    column->addWidget(header_);
    column->addSpacing(12);

    onAir_ = new LiveOnAirPanel(content);
    onAir_->setVisible(false);
    column->addWidget(onAir_);

    // Adds the stages from top to bottom in the order of the calls, each but the first with a
    // connector above it: five stages, four connectors.
    auto stage = [&](const char* name, const QString& title, SignalStage::Kind kind, bool connected) {
        if (connected) column->addWidget(new SignalConnector(content));
        auto* widget = new SignalStage(title, kind, content);
        widget->setObjectName(QStringLiteral("signalStage_") + QLatin1String(name));
        column->addWidget(widget);
        return widget;
    };
    source_ = stage("source", QStringLiteral("SOURCE"), SignalStage::Kind::format, false);
    decoder_ = stage("decoder", QStringLiteral("DECODER"), SignalStage::Kind::text, true);
    processing_ = stage("processing", QStringLiteral("PROCESSING"), SignalStage::Kind::text, true);
    output_ = stage("output", QStringLiteral("OUTPUT"), SignalStage::Kind::text, true);
    mixer_ = stage("mixer", QStringLiteral("SHARED MIX"), SignalStage::Kind::text, true);

    column->addSpacing(14);
    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(QColor::fromRgba(style::kDarkGold).name()));
    column->addWidget(divider);
    column->addSpacing(10);
    statusColumn_ = new QVBoxLayout;
    statusColumn_->setSpacing(4);
    column->addLayout(statusColumn_);
    column->addStretch(1);
    // Set only once the content has its layout, which QScrollArea needs in order to size and show
    // it.
    scroll->setWidget(content);

    if (container_) {
        // The new value is ignored because gather() reads the sources afresh; being generic, one
        // lambda serves providers of different types.
        auto changed = [this](const auto&) { refreshWhenShown(); };
        // Only the track, the play state and the balance count here; other player changes cause no
        // refresh through this subscription.
        subscriptions_.push_back(container_->listen(
            select(playback::playerProvider,
                   [](const playback::PlayerState& s) {
                       return std::make_tuple(s.currentTrack(), s.isPlaying(), s.stereoBalanceDb());
                   }),
            changed));
        subscriptions_.push_back(container_->listen(native_audio::audioEngineCapabilitiesProvider, changed));
        subscriptions_.push_back(container_->listen(select(eqProvider, shownEqFacts), changed));
        subscriptions_.push_back(container_->listen(playback::nowPlayingFormatProvider, changed));
        // This setting goes straight to the on-air panel, whether the pane is hidden or not, and
        // is no part of the inputs.
        subscriptions_.push_back(
            container_->watch(quietDrivingProvider, [this](bool on) { onAir_->setDrivingMode(on); }));
    }
    // The pane is not visible yet, so this only stores the inputs; the first view is worked out in
    // showEvent().
    refresh();
}

SignalPathInputs SignalPathPane::gather() const {
    SignalPathInputs in;
    if (!container_) return in;
    in.player = container_->read(playback::playerProvider);
    // Two things must hold: the provider has a value, and that value is a success. Otherwise the
    // capabilities keep their default.
    if (const auto* capabilities =
            container_->read(native_audio::audioEngineCapabilitiesProvider).valueOrNull();
        capabilities && capabilities->ok())
        in.capabilities = capabilities->value();
    const EqState& eq = container_->read(eqProvider);
    const EqRequests requests(eq);
    in.active = requests.active;
    in.sectionCount = requests.sectionCount;
    in.dynamicState = eq.dynamicAudioState();
    in.dynamicRequested = requests.dynamic;
    in.compressorRequested = requests.compressor;
    in.gravityRequested = requests.gravity;
    in.crystalRequested = requests.crystal;
    in.reverbRequested = requests.reverb;
    in.fixedGainRequested = requests.fixedGain;
    // Radio gets no format line, and an empty line leaves the field at its default instead of
    // storing an empty string.
    if (const auto* format = container_->read(playback::nowPlayingFormatProvider).valueOrNull();
        format && !format->isRadio) {
        const QString line = format->formatLine();
        if (!line.isEmpty()) in.formatLine = line;
    }
    return in;
}

void SignalPathPane::refresh() { present(gather()); }

void SignalPathPane::refreshWhenShown() {
    // Another side-pane tab is showing: nothing is gathered until this one is shown again.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    refresh();
}

void SignalPathPane::present(const SignalPathInputs& inputs) {
    // Kept before the visibility test, so that inputs given while hidden are there for
    // showEvent(). On a language change `inputs` is inputs_ itself.
    inputs_ = inputs;
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    view_ = signalPathView(inputs_, AppLocalizations::of(this).dacShort());

    onAir_->setVisible(view_.onAir);
    // The report is dereferenced, so signalPathView() must set onAir only when dynamicState holds
    // one.
    if (view_.onAir) onAir_->present(*inputs_.dynamicState);
    source_->setValue(QStringLiteral("SOURCE"), view_.source, sourceGradient(view_.source));
    decoder_->setValue(QStringLiteral("DECODER"), view_.decoder);
    processing_->setValue(QStringLiteral("PROCESSING"), view_.processing);
    output_->setValue(QStringLiteral("OUTPUT"), view_.output);
    mixer_->setValue(
        view_.mixerTitle, view_.mixerValue,
        view_.mixerBypassed ? std::optional<style::Gradient>(style::kGreenGradient) : std::nullopt, 13);

    // The lines are reused and only the difference in number is made or deleted: going from five
    // rows to three deletes the last two, and going back adds two. The parent is the scrolled
    // content, found through the header.
    while (statusLines_.size() < view_.rows.size()) {
        auto* line = new SignalStatusLine(header_->parentWidget());
        statusColumn_->addWidget(line);
        statusLines_.append(line);
    }
    while (statusLines_.size() > view_.rows.size()) delete statusLines_.takeLast();
    for (qsizetype i = 0; i < view_.rows.size(); ++i) {
        // A reused line can now stand for another stage, so its object name follows the row's
        // label.
        statusLines_[i]->setObjectName(QStringLiteral("signalStatus_") + view_.rows[i].label);
        statusLines_[i]->setRow(view_.rows[i]);
    }
}

bool SignalPathPane::event(QEvent* event) {
    // The view holds translated text, so it is rebuilt from the kept inputs; when hidden, this
    // just marks the pane stale.
    if (event->type() == QEvent::LanguageChange) present(inputs_);
    return QWidget::event(event);
}

void SignalPathPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Nothing changed since the last view, so the widgets still show it.
    if (!stale_) return;
    // Catch up with what changed while hidden; without a container the last inputs given stand.
    if (container_)
        refresh();
    else
        present(inputs_);
}

}  // namespace torvelina
