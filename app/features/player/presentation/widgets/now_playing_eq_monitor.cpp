/*
 * Builds the equalizer card as one large button that lays out a header, a stack of drawn layers
 * and a meter pair, and feeds them from a single derived view. State changes go through present(),
 * which stores the three inputs, derives the view and hands it to the children; a changed document
 * goes to refreshGraph() alone. Subscriptions are taken on show and dropped on hide, and each show
 * ends by presenting the current state. The light fields behind the graph are created and deleted
 * as their effects come and go.
 */
#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"

#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/player/presentation/widgets/eq_monitor_graph.h"
#include "app/features/player/presentation/widgets/eq_monitor_header.h"
#include "app/features/player/presentation/widgets/eq_monitor_parts.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/async_tasks.h"
#include "platform/state/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr std::chrono::microseconds kMonitorFieldInterval{32'000};
constexpr int kMonitorMeterWidth = 52;

// The stack's children fill it; the chip sits centred 4 px below its top edge.
void fillStack(QWidget* stack, EqMonitorFormatChip* chip) {
    // The stack has no layout, so its children are sized here. children() holds plain QObjects
    // too, hence the cast.
    for (QObject* child : stack->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != chip) widget->setGeometry(stack->rect());
    const QSize hint = chip->sizeHint();
    // A hint wider than the stack is cut to the stack's width. In a 300 px stack, a 120 px hint
    // lands at x = 90 and a 400 px hint becomes 300 px at x = 0.
    const int width = std::min(hint.width(), stack->width());
    chip->setGeometry((stack->width() - width) / 2, 4, width, hint.height());
}

}  // namespace

NowPlayingEqMonitor::NowPlayingEqMonitor(ProviderContainer* container, std::function<void()> onOpenEqualizer,
                                         QWidget* parent)
    : QAbstractButton(parent), container_(container), open_(std::move(onOpenEqualizer)) {
    setObjectName(QStringLiteral("windows-now-playing-eq-monitor"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(120);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may be empty, and calling an empty std::function throws.
        if (open_) open_();
    });
    auto* column = new QVBoxLayout(this);
    // The extra pixel clears the outline: paintEvent strokes it 1 px wide at an inset of 18.5 and
    // 8.5, covering pixels 18 to 19 and 8 to 9, so the content starts just inside it.
    column->setContentsMargins(18 + 1, 8 + 1, 18 + 1, 8 + 1);
    column->setSpacing(0);
    header_ = new EqMonitorHeader(this);
    column->addWidget(header_);
    divider_ = new QWidget(this);
    divider_->setFixedHeight(1);
    divider_->setAttribute(Qt::WA_StyledBackground);
    divider_->setStyleSheet(QStringLiteral("background: rgba(212, 175, 55, 64);"));
    column->addWidget(divider_);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 8, 10, 7);
    body->setSpacing(8);
    stack_ = new QWidget(this);
    stack_->setObjectName(QStringLiteral("eqMonitorStack"));
    // Lets clicks over the layers reach the button; the attribute covers the stack's children as
    // well. The meters get the same below.
    stack_->setAttribute(Qt::WA_TransparentForMouseEvents);
    graph_ = new EqMonitorGraph(stack_);
    chip_ = new EqMonitorFormatChip(stack_);
    body->addWidget(stack_, 1);
    meters_ = new SoundLabVuMeterPair(this);
    meters_->setFixedWidth(kMonitorMeterWidth);
    meters_->setAttribute(Qt::WA_TransparentForMouseEvents);
    body->addWidget(meters_);
    column->addLayout(body, 1);
    // The stack's resizes are caught in eventFilter(), which refits the layers and the chip.
    stack_->installEventFilter(this);
    retext();
}

NowPlayingEqMonitor::~NowPlayingEqMonitor() = default;

void NowPlayingEqMonitor::retext() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setToolTip(t.wOpenFullEq());
    setAccessibleName(t.wOpenFullEq());
}

// Callers that have only one new input pass the stored members for the other two. The view must be
// derived before the header, meters, graph and fields, since all of them read it.
void NowPlayingEqMonitor::present(const EqMonitorSelection& eq, const EqMonitorPlayer& player, bool visualsSuspended) {
    ++rebuilds_;
    selection_ = eq;
    player_ = player;
    suspended_ = visualsSuspended;
    view_ = EqMonitorView::derive(selection_, player_);
    header_->setStatuses(eqMonitorStatuses(selection_, view_), view_.hasLiveSpectrum);
    meters_->setLevels(view_.meterLevel);
    refreshGraph();
    syncFields();
}

void NowPlayingEqMonitor::refreshGraph() {
    // Starts from the graph's present inputs, so without a container the points and the enabled
    // flag keep their earlier values.
    EqMonitorGraphInputs in = graph_->inputs();
    if (container_) {
        const EqState& state = container_->read(eqProvider);
        in.points = state.responsePoints();
        in.enabled = state.document().enabled();
    }
    // Null when there is no engine state; the bands are then empty, the detector level is -120 dB
    // and the requested gain 0 dB.
    const native_audio::DynamicAudioState* e = selection_.dynamicState.get();
    in.spectrum = view_.hasLiveSpectrum ? view_.spectrum : std::nullopt;
    in.dynamicActive = view_.dynamicActive;
    in.dynamicBands = e ? e->dynamicBands : QList<native_audio::DynamicEqBandState>();
    in.compressorActive = view_.compressorActive;
    in.compressorDetectorLevelDb = e ? e->compressorDetectorLevelDb : -120.0;
    in.compressorRequestedGainDb = e ? e->compressorRequestedGainDb : 0.0;
    in.compressorAppliedGainDb = view_.compressorGainDb;
    in.compressorAmount = selection_.compressorAmount;
    graph_->setInputs(std::move(in));
}

void NowPlayingEqMonitor::syncFields() {
    // True only while the spectrum is live and the player plays, so a paused player leaves the
    // fields without a spectrum but does not remove them.
    const bool live = !view_.visualSpectrum.isEmpty();
    // A field needs visuals not suspended, the effect confirmed by the engine and an amount above
    // 1e-6, which treats rounding residue as zero.
    const bool reverbShown = !suspended_ && view_.reverbActive && selection_.reverbAmount > 1e-6;
    const bool gravityShown = !suspended_ && view_.gravityActive && selection_.gravityAmount > 1e-6;
    const bool crystalShown = !suspended_ && view_.crystalActive && selection_.crystalAmount > 1e-6;
    // Bottom to top: reverb, gravity, crystal, then the graph and the chip above them.
    const auto place = [this](QWidget* field) {
        // The event filter acts only on later resizes, so a new field is sized here. It also needs
        // show(), because a child added to a visible parent starts hidden.
        field->setGeometry(stack_->rect());
        field->show();
    };
    // Acts only on a change between shown and not shown, so a field that stays keeps its running
    // animation state. The pointer must be null after the delete, as it is what later calls test.
    if (reverbShown && !reverb_) {
        reverb_ = new ReverbField(stack_);
        place(reverb_);
    } else if (!reverbShown && reverb_) {
        delete reverb_;
        reverb_ = nullptr;
    }
    if (gravityShown && !gravity_) {
        gravity_ = new GravityField(kMonitorFieldInterval, stack_);
        place(gravity_);
    } else if (!gravityShown && gravity_) {
        delete gravity_;
        gravity_ = nullptr;
    }
    if (crystalShown && !crystal_) {
        crystal_ = new CrystalEnvelopeField(stack_);
        place(crystal_);
    } else if (!crystalShown && crystal_) {
        delete crystal_;
        crystal_ = nullptr;
    }
    if (reverb_) reverb_->setInputs(live, selection_.reverbAmount, selection_.reverbPreset, view_.visualSpectrum);
    if (gravity_) gravity_->setInputs(selection_.gravityAmount, view_.visualSpectrum);
    if (crystal_) crystal_->setInputs(selection_.crystalAmount, view_.crystalLevel, view_.crystalBands);
    // Each lower() sends its widget to the very bottom, so the last one called ends lowest. The
    // order is repeated on each call because a newly created field starts on top of its siblings.
    if (crystal_) crystal_->lower();
    if (gravity_) gravity_->lower();
    if (reverb_) reverb_->lower();
    chip_->raise();
}

void NowPlayingEqMonitor::follow() {
    if (!container_) return;
    ProviderContainer& c = *container_;
    eq_ = c.listen(select(eqProvider, [](const EqState& s) { return EqMonitorSelection::of(s); }),
                   [this](const EqMonitorSelection& eq) { present(eq, player_, suspended_); });
    // The curve follows the document alone.
    document_ = c.listen(select(eqProvider, [](const EqState& s) { return s.document(); }),
                         [this](const eq::EqDocument&) { refreshGraph(); });
    player_sub_ = c.listen(select(playback::playerProvider,
                                  [](const playback::PlayerState& s) { return EqMonitorPlayer{s.isPlaying(), s.volume()}; }),
                           [this](const EqMonitorPlayer& player) { present(selection_, player, suspended_); });
    suspended_sub_ = c.listen(fullscreenVisualsSuspendedProvider,
                              [this](bool suspended) { present(selection_, player_, suspended); });
    format_ = c.watch(playback::nowPlayingFormatProvider, [this](const AsyncValue<playback::NowPlayingFormat>& value) {
        const playback::NowPlayingFormat* format = value.valueOrNull();
        chip_->setFormat(format ? format->formatLine() : QString(), format ? format->codecLabel() : std::nullopt);
        // A new text changes the chip's size hint without resizing the stack, so the chip has to
        // be placed again here.
        fillStack(stack_, chip_);
    });
    // Brings the card up to date with whatever changed while it was hidden and nothing was
    // followed.
    present(EqMonitorSelection::of(c.read(eqProvider)),
         {c.read(playback::playerProvider).isPlaying(), c.read(playback::playerProvider).volume()},
         c.read(fullscreenVisualsSuspendedProvider));
}

void NowPlayingEqMonitor::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    follow();
    if (!spectrumRequested_ && container_) {
        // Set before the timer fires, so showing the card again does not queue a second request.
        spectrumRequested_ = true;
        // After the first frame, and only if the card is still on screen then.
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() || !container_) return;
            startDetached(container_->notifier(eqProvider).ensureSpectrumAnalyzer(), "starting the spectrum analyzer");
        });
    }
}

void NowPlayingEqMonitor::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    eq_ = Subscription();
    document_ = Subscription();
    player_sub_ = Subscription();
    suspended_sub_ = Subscription();
    format_ = Subscription();
}

bool NowPlayingEqMonitor::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the resize event after the new geometry is set, so rect() is already the new size.
    if (watched == stack_ && event->type() == QEvent::Resize) fillStack(stack_, chip_);
    return QAbstractButton::eventFilter(watched, event);
}

bool NowPlayingEqMonitor::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retext();
    return QAbstractButton::event(event);
}

void NowPlayingEqMonitor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the 1 px stroke on whole pixels, keeping it sharp under antialiasing.
    // A 400 px wide button gives a card 363 px wide.
    const QRectF card = QRectF(rect()).adjusted(18.5, 8.5, -18.5, -8.5);
    if (card.isEmpty()) return;
    QColor ring(0xD4, 0xAF, 0x37);
    ring.setAlphaF(hasFocus() ? 0.85 : 0.45);
    p.setPen(QPen(ring, 1));
    p.setBrush(QColor(0x0B, 0x0C, 0x11));
    p.drawRoundedRect(card, 9, 9);
}

}  // namespace torvelina::player
