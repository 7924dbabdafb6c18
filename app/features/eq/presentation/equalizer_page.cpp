/*
 * Builds the equalizer surface and keeps it in step with the providers. User actions go from the
 * header, strips and editor to the notifiers; the changed state comes back through the
 * subscriptions, and refresh takes a snapshot with derive and hands it to the header, the preset
 * strip and the visual parts. A second path runs on frames: the ticker calls onFrame, which
 * redraws just the visual parts. Page and content geometry is set by hand, in resizeEvent and
 * arrangeContent, while a layout stacks the header, strips and content.
 */
#include "app/features/eq/presentation/equalizer_page.h"

#include "app/core/services/spectrum_service_provider.h"
#include "app/features/eq/presentation/pages/balance_controls.h"
#include "app/features/eq/presentation/pages/eq_inspector.h"
#include "app/features/eq/presentation/pages/equalizer_header.h"
#include "app/features/eq/presentation/pages/equalizer_visuals.h"
#include "app/features/eq/presentation/pages/fx_strip.h"
#include "app/features/eq/presentation/pages/preset_strip.h"
#include "app/features/eq/presentation/pages/user_preset_dialogs.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/providers/eq_view_providers.h"
#include "app/features/eq/presentation/widgets/fluid_eq_editor.h"
#include "app/features/eq/presentation/widgets/crystal_spectrum.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/reverb_field.h"
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"
#include "app/features/window/presentation/providers/fullscreen_providers.h"

#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>
#include <utility>

namespace torvelina {

namespace {

using namespace std::chrono_literals;

QWidget* divider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #30343B;"));
    return line;
}

// The right column's box around the signal path pane.
class PaneBox : public QWidget {
public:
    explicit PaneBox(QWidget* pane, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(1, 1, 1, 1);
        // Without a pane the box still paints its frame, so the right column keeps its shape. A
        // given pane becomes this box's child and is deleted with it.
        if (pane) {
            pane->setParent(this);
            column->addWidget(pane);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(sound_lab::kDivider, 1));
        p.setBrush(sound_lab::withAlpha(QColor(0x12, 0x14, 0x19), 0.82));
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

}  // namespace

// One snapshot of the providers, with the flags worked out from them, so that the parts updated
// from it agree with each other. EqState is passed in at construction; the other defaults describe
// a page without a container.
struct EqualizerPage::Derived {
    explicit Derived(EqState state) : eq(std::move(state)) {}

    EqState eq;
    EqPlaybackView player;
    EqVisualMode mode = EqVisualMode::full;
    bool suspended = false;
    bool eqFullscreen = false;
    bool sidePanel = true;
    bool reduceVisuals = false;
    bool visualsOff = false;
    bool nativeAvailable = false;
    bool nativeActive = false;
    bool isCrystalActive = false;
    bool isBassActive = false;
    bool isReverbActive = false;
    bool fxGlow = false;
};

// The container may be null. The handlers that need it are then left unset and no subscriptions
// are made, but the widgets are built all the same.
EqualizerPage::EqualizerPage(ProviderContainer* container, PaneFactory signalPathPane, QWidget* parent)
    : QWidget(parent), container_(container), paneFactory_(std::move(signalPathPane)) {
    setObjectName(QStringLiteral("windows-equalizer-surface"));
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // page.
    setAttribute(Qt::WA_OpaquePaintEvent);

    framed_ = new QWidget(this);
    framed_->setObjectName(QStringLiteral("eqFramedContent"));
    column_ = new QVBoxLayout(framed_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    EqualizerHeader::Actions actions;
    // The handlers capture this pointer by value and look the notifier up on each call, so no
    // controller reference is held between calls. The container must outlive the page's controls.
    ProviderContainer* c = container_;
    if (c) {
        // The controls never wait for the controller: what they show follows its state.
        const auto eq = [c]() -> EqController& { return c->notifier(eqProvider); };
        actions.onEnabledChanged = [eq](bool on) { startDetached(eq().setEnabled(on), "switching the EQ"); };
        actions.onDynamicEqChanged = [eq](bool on) {
            startDetached(eq().setDynamicEqEnabled(on), "switching the dynamic EQ");
        };
        // Sliders report in two steps: a preview is a direct call for the value under the pointer,
        // and the commit starts the task that stores it. The compressor, fixed gain and effect
        // amounts below follow the same pattern.
        actions.onDynamicEqAmountChanged = [eq](double v) { eq().previewDynamicEqAmount(v); };
        actions.onDynamicEqAmountCommitted = [eq](double v) {
            startDetached(eq().commitDynamicEqAmount(v), "storing the dynamic EQ amount");
        };
        actions.onCompressorChanged = [eq](bool on) {
            startDetached(eq().setCompressorEnabled(on), "switching the compressor");
        };
        actions.onCompressorAmountChanged = [eq](double v) { eq().previewCompressorAmount(v); };
        actions.onCompressorAmountCommitted = [eq](double v) {
            startDetached(eq().commitCompressorAmount(v), "storing the compressor amount");
        };
        actions.onFixedGainChanged = [eq](bool on) {
            startDetached(eq().setFixedGainEnabled(on), "switching the fixed gain");
        };
        actions.onPeakGuardChanged = [eq](bool on) {
            startDetached(eq().setPeakGuardEnabled(on), "switching the peak guard");
        };
        actions.onFixedGainPreview = [eq](double db) { eq().previewFixedGainDb(db); };
        actions.onFixedGainCommit = [eq](double db) {
            startDetached(eq().commitFixedGainDb(db), "storing the fixed gain");
        };
        actions.onReset = [eq] { startDetached(eq().reset(), "resetting the EQ curve"); };
        actions.onCycleVisualMode = [c] { c->notifier(visualModeProvider).cycle(); };
        actions.onVolumeChanged = [c](double v) { c->notifier(eqPlaybackProvider).setVolume(v); };
        actions.onToggleFullscreen = [c] { c->notifier(eqFullscreenProvider).toggle(); };
        actions.onToggleSidePanel = [c] { c->notifier(eqSidePanelProvider).toggle(); };
    }
    // These two change nothing but the page's own strips, so they are set even without a
    // container.
    actions.onTogglePresets = [this] { togglePresets(); };
    actions.onToggleFx = [this] { toggleFx(); };
    header_ = new EqualizerHeader(std::move(actions), framed_);
    column_->addWidget(header_);
    column_->addWidget(divider(framed_));

    PresetStrip::Actions strip;
    if (c) {
        strip.onApplyBuiltin = [c](QString id) {
            startDetached(c->notifier(eqProvider).applyBuiltinPreset(std::move(id)),
                          "applying a built-in preset");
        };
        strip.onApplyUser = [c](eq::EqDocument preset) {
            startDetached(c->notifier(eqProvider).applyUserPreset(std::move(preset)),
                          "applying a user preset");
        };
        // The page is captured here as well, because the dialogs need it as their parent.
        strip.onSave = [this, c] { user_preset_dialogs::saveCurrentPreset(this, c); };
        strip.onDeleteUser = [this, c](QString name) {
            user_preset_dialogs::confirmDeleteUserPreset(this, c, name);
        };
    }
    presetStrip_ = new PresetStrip(std::move(strip), framed_);
    // Each strip and the divider below it are hidden and shown together; otherwise a closed strip
    // would leave a second line under the header.
    presetStrip_->hide();
    column_->addWidget(presetStrip_);
    presetDivider_ = divider(framed_);
    presetDivider_->hide();
    column_->addWidget(presetDivider_);
    FxStrip::Actions fx;
    if (c) {
        const auto eq = [c]() -> EqController& { return c->notifier(eqProvider); };
        fx.onCrystalEnabled = [eq](bool on) { startDetached(eq().setCrystalEnabled(on), "switching VIZADIV"); };
        fx.onCrystalPreview = [eq](double v) { eq().previewCrystalAmount(v); };
        fx.onCrystalCommit = [eq](double v) {
            startDetached(eq().commitCrystalAmount(v), "storing the VIZADIV intensity");
        };
        fx.onBassEnabled = [eq](bool on) { startDetached(eq().setBassEnabled(on), "switching ZIDIZOV"); };
        fx.onBassPreview = [eq](double v) { eq().previewBassAmount(v); };
        fx.onBassCommit = [eq](double v) { startDetached(eq().commitBassAmount(v), "storing the ZIDIZOV intensity"); };
        fx.onReverbEnabled = [eq](bool on) { startDetached(eq().setReverbEnabled(on), "switching the reverb"); };
        fx.onReverbPreview = [eq](double v) { eq().previewReverbAmount(v); };
        fx.onReverbCommit = [eq](double v) {
            startDetached(eq().commitReverbAmount(v), "storing the reverb intensity");
        };
        fx.onReverbPreset = [eq](ReverbPreset room) {
            startDetached(eq().setReverbPreset(room), "choosing the reverb room");
        };
        fx.onReverbDecay = [eq](ReverbDecay decay) {
            startDetached(eq().setReverbDecay(decay), "choosing the reverb decay");
        };
    }
    fxStrip_ = new FxStrip(std::move(fx), c, framed_);
    fxStrip_->hide();
    column_->addWidget(fxStrip_);
    fxDivider_ = divider(framed_);
    fxDivider_->hide();
    column_->addWidget(fxDivider_);

    buildContent();
    // The stretch of 1 gives the content all the height that the header and the open strips leave.
    column_->addWidget(content_, 1);

    // The frame is a child of the page, not of the framed content, so that it can cover the whole
    // page and lie on top of its siblings.
    frame_ = new SoundLabFrame(this);
    frame_->raise();

    ticker_ = new FrameTicker([this](std::chrono::microseconds elapsed) { onFrame(elapsed); }, this);
    // The visuals reach the page and the providers through these functions alone. Each state
    // source reads at the moment it is called, so nothing here goes stale, and without a container
    // it answers with a default.
    EqualizerVisuals::Sources sources;
    sources.engine = [c]() -> NativeState {
        return c ? c->read(eqProvider).dynamicAudioState() : NativeState();
    };
    sources.player = [c] { return c ? c->read(eqPlaybackProvider) : EqPlaybackView(); };
    sources.visualMode = [c] { return c ? c->read(visualModeProvider) : EqVisualMode::full; };
    // A minimized window counts as not shown, although its widgets can still report themselves
    // visible.
    sources.shown = [this] { return isVisible() && window() && !window()->isMinimized(); };
    if (c) {
        // The service is read once and the lambda shares its ownership, so it stays alive as long
        // as the source does.
        const std::shared_ptr<const SpectrumService> spectra = c->read(spectrumServiceProvider);
        sources.spectrum = [spectra](QString path, int bands, std::chrono::milliseconds at) {
            return spectra->getSpectrum(std::move(path), bands, at);
        };
    }
    EqualizerVisuals::Ticker ticker{
        [this] { return ticker_->isActive(); },
        [this] {
            // This callback uses visuals_, which is assigned only after the EqualizerVisuals
            // constructor returns, so it must not be run from inside that constructor. The
            // interval is chosen again at each start, because it depends on the visual mode.
            const EqVisualMode mode = container_ ? container_->read(visualModeProvider) : EqVisualMode::full;
            ticker_->setInterval(visuals_->wantedInterval(mode));
            ticker_->start();
        },
        [this] { ticker_->stop(); }};
    visuals_ = std::make_shared<EqualizerVisuals>(std::move(sources), std::move(ticker), Clock::system());
    // Needs visuals_, and therefore comes after its creation.
    adoptDisplayRefreshRate();

    // The spectrum is polled only while the page is shown: hidden, a poll would do nothing.
    poll_.setInterval(EqualizerVisuals::kPollInterval);
    connect(&poll_, &QTimer::timeout, this, [this] { visuals_->pollSpectrum(); });

    if (c) {
        // Equalizer and playback changes may wait until the page is visible. The mode, panel and
        // fullscreen listeners below refresh at once, even on a hidden page.
        subscriptions_.push_back(c->listen(eqProvider, [this](const EqState&) { refreshWhenShown(); }));
        subscriptions_.push_back(
            c->listen(eqPlaybackProvider, [this](const EqPlaybackView&) { refreshWhenShown(); }));
        subscriptions_.push_back(c->listen(visualModeProvider, [this](EqVisualMode) { refresh(); }));
        // Showing or hiding the panel also moves the other columns, and refresh does not touch
        // geometry, so the content is arranged as well.
        subscriptions_.push_back(c->listen(eqSidePanelProvider, [this](bool) {
            refresh();
            arrangeContent();
        }));
        subscriptions_.push_back(c->listen(eqFullscreenProvider, [this](bool) { refresh(); }));
        subscriptions_.push_back(c->listen(fullscreenVisualsSuspendedProvider, [this](bool) { refresh(); }));
        // Once the page exists: one poll.
        QTimer::singleShot(0, this, [this] { visuals_->pollSpectrum(); });
    }
    ticker_->start();
    // Fills the widgets from the current state, since the listeners above are relied on just for
    // later changes.
    refresh();
}

// Timers and listeners end first, because their callbacks use members of this class. The child
// widgets are deleted later, by QWidget's destructor, when those members are already gone.
EqualizerPage::~EqualizerPage() {
    poll_.stop();
    ticker_->stop();
    subscriptions_.clear();
}

QWidget* EqualizerPage::curveArea() const { return curve_; }

void EqualizerPage::buildContent() {
    content_ = new QWidget(framed_);
    content_->setObjectName(QStringLiteral("eqContent"));
    // The layout in framed_ decides the content's size, so the content's own resize event is the
    // moment to place the columns; the page's resize would be too early.
    content_->installEventFilter(this);
    FluidEqEditor::Callbacks editing;
    if (ProviderContainer* c = container_) {
        // The editor never waits for the controller: what it shows follows the controller's state.
        const auto eq = [c]() -> EqController& { return c->notifier(eqProvider); };
        // Adding a node is the one editing call that returns a result to the editor, so it runs
        // directly and not as a detached task.
        editing.onAddNode = [eq](double hz, double db, double q) { return eq().addNode(hz, db, q); };
        editing.onPreviewNode = [eq](const EqController::NodePreview& preview) { eq().previewNode(preview); };
        editing.onPreviewGraphNode = [eq](const QString& id, double hz, double db) {
            eq().previewGraphNode(id, hz, db);
        };
        editing.onChangeNodeType = [eq](const QString& id, eq::EqFilterType type) {
            startDetached(eq().changeNodeType(id, type), "changing a node's shape");
        };
        editing.onToggleNodeBypass = [eq](const QString& id) {
            startDetached(eq().toggleNodeBypass(id), "bypassing a node");
        };
        editing.onDeleteNode = [eq](const QString& id) { startDetached(eq().deleteNode(id), "deleting a node"); };
        editing.onCommitNodes = [eq] { startDetached(eq().commitNodes(), "committing the EQ nodes"); };
    }
    curve_ = new FluidEqEditor(std::move(editing), content_);
    // Qt applies this minimum inside setGeometry too, so arrangeContent cannot shrink the curve
    // below 120 by 120.
    curve_->setMinimumSize(120, 120);
    meterColumn_ = new QWidget(content_);
    meterColumn_->setObjectName(QStringLiteral("eqMeterColumn"));
    auto* meterLayout = new QVBoxLayout(meterColumn_);
    meterLayout->setContentsMargins(0, 0, 0, 0);
    meterLayout->setSpacing(8);
    balanceKnob_ = new BalanceKnob(container_, meterColumn_);
    meterLayout->addWidget(balanceKnob_, 0, Qt::AlignHCenter);
    meters_ = new SoundLabVuMeterPair(meterColumn_);
    meterLayout->addWidget(meters_, 1);
    rightColumn_ = new QWidget(content_);
    rightColumn_->setObjectName(QStringLiteral("eqRightColumn"));
    auto* right = new QVBoxLayout(rightColumn_);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(10);
    inspector_ = new EqInspector(container_, rightColumn_);
    right->addWidget(inspector_);
    // The factory gets no parent because PaneBox adopts the pane. Without a factory the box stays
    // empty.
    right->addWidget(new PaneBox(paneFactory_ ? paneFactory_(nullptr) : nullptr, rightColumn_), 1);

    narrowScroll_ = new QScrollArea(content_);
    narrowScroll_->setObjectName(QStringLiteral("eqNarrowScroll"));
    // The column inside takes the viewport's size but not less than its own minimum height, so the
    // minimum set in arrangeContent is what makes the area scroll.
    narrowScroll_->setWidgetResizable(true);
    narrowScroll_->setFrameShape(QFrame::NoFrame);
    narrowScroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent because setWidget below takes ownership of it.
    narrowColumn_ = new QWidget;
    narrowScroll_->setWidget(narrowColumn_);
    narrowScroll_->hide();
}

// Places the curve, the meters and the right column, either side by side or stacked in the scroll
// area, depending on the content's width. It can be called repeatedly: parents change only when
// the width crosses kWideFrom, while the geometry is computed anew each time.
void EqualizerPage::arrangeContent() {
    const bool wide = content_->width() >= kWideFrom;
    const bool sidePanel = container_ ? container_->read(eqSidePanelProvider) : true;
    if (wide != wide_) {
        wide_ = wide;
        QWidget* host = wide ? content_ : narrowColumn_;
        for (QWidget* part : {static_cast<QWidget*>(curve_), meterColumn_, rightColumn_}) {
            part->setParent(host);
            // Changing a widget's parent hides it, so each part has to be shown again. The right
            // column's visibility is then decided anew below.
            part->show();
        }
        narrowScroll_->setVisible(!wide);
    }
    if (wide) {
        // A margin of 20; the curve takes what the meter column and the right column leave.
        const QRect inner = content_->rect().adjusted(20, 20, -20, -20);
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge
        // behind it. A content 1400 wide has an inner area from 20 to 1379, and right starts at
        // 1380. From there each column subtracts its width and then a gap of 14.
        int right = inner.right() + 1;
        rightColumn_->setVisible(sidePanel);
        if (sidePanel) {
            right -= kRightColumnWidth;
            rightColumn_->setGeometry(right, inner.top(), kRightColumnWidth, inner.height());
            right -= 14;
        }
        right -= kMeterColumnWidth;
        meterColumn_->setGeometry(right, inner.top(), kMeterColumnWidth, inner.height());
        right -= 14;
        // The floor of 0 keeps the requested width from going negative when the fixed columns need
        // more than there is.
        curve_->setGeometry(inner.left(), inner.top(), std::max(0, right - inner.left()), inner.height());
        return;
    }
    // Narrow: one scrolling column, the right column under the meters whatever the panel says.
    narrowScroll_->setGeometry(content_->rect());
    rightColumn_->show();
    // The 32 is the margin of 16 on both sides. Taking the viewport's width leaves out a visible
    // scroll bar.
    const int width = std::max(0, narrowScroll_->viewport()->width() - 32);
    const int rightHeight = std::max(360, rightColumn_->sizeHint().height());
    curve_->setGeometry(16, 16, width, 390);
    // The meters start at 16 + 390 + 14 = 420 and are 220 high, so after another gap the right
    // column starts at 654. The offsets in the next lines repeat these numbers and must change
    // together with them.
    meterColumn_->setGeometry(16 + (width - kMeterColumnWidth) / 2, 16 + 390 + 14, kMeterColumnWidth,
                              160 + 60);
    rightColumn_->setGeometry(16, 16 + 390 + 14 + 220 + 14, width, rightHeight);
    // With the smallest right column of 360 this is 654 + 360 + 16 = 1030. The parts are placed
    // without a layout, so the column cannot work out its height by itself.
    narrowColumn_->setMinimumHeight(16 + 390 + 14 + 220 + 14 + rightHeight + 16);
}

// The page has no layout of its own, so its direct children are placed here. Resizing framed_
// makes its layout resize the content, which leads to arrangeContent through the event filter.
void EqualizerPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    framed_->setGeometry(SoundLabFrame::contentRect(size()));
    if (reverbField_) reverbField_->setGeometry(framed_->geometry());
    frame_->setGeometry(rect());
    frame_->raise();
}

void EqualizerPage::refreshWhenShown() {
    // The equalizer's state changes with every engine state while music plays; behind another
    // section nobody sees it, so the page catches up when it is shown instead.
    if (!isVisible()) {
        // Any number of changes while hidden collapse into this one flag, and so into one refresh
        // in showEvent.
        staleWhileHidden_ = true;
        return;
    }
    refresh();
}

// Brings a page that was hidden up to date: the poll starts, missed state is applied, and the
// refresh rate and the column geometry are taken from where the page is now.
void EqualizerPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    poll_.start();
    // The exchange clears the flag as it reads it, so a later show without changes in between does
    // not refresh again.
    if (std::exchange(staleWhileHidden_, false)) refresh();
    adoptDisplayRefreshRate();
    // A show need not come with a resize of the content, so the columns are placed here too.
    arrangeContent();
    // Shown again: the next poll brings the spectrum back to life.
    visuals_->wake();
    // The engine is asked for its spectrum only while the page is open, since that takes the
    // current item onto the native path where it can.
    if (container_)
        QTimer::singleShot(0, this, [this] {
            // This runs from the event loop after the show has finished, and the page may have
            // been hidden again by then. With the page as context object, Qt drops the call if the
            // page is destroyed first.
            if (isVisible())
                startDetached(container_->notifier(eqProvider).ensureSpectrumAnalyzer(),
                              "asking for the live spectrum");
        });
}

void EqualizerPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The frame ticker is not stopped here; the visuals hold the callbacks that start and stop it.
    poll_.stop();
}

bool EqualizerPage::event(QEvent* event) {
    // Qt sends this when the widget's window moves to another screen, whose refresh rate may
    // differ. The event still goes on to QWidget.
    if (event->type() == QEvent::ScreenChangeInternal) adoptDisplayRefreshRate();
    return QWidget::event(event);
}

bool EqualizerPage::eventFilter(QObject* watched, QEvent* event) {
    // The content's geometry already has its new size when the resize event arrives. The event is
    // watched, not consumed, so the content handles it as usual.
    if (watched == content_ && event->type() == QEvent::Resize) arrangeContent();
    return QWidget::eventFilter(watched, event);
}

void EqualizerPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    backdrop_.paint(p, QRectF(rect()));
}

void EqualizerPage::adoptDisplayRefreshRate() {
    const QScreen* shown = screen();
    // A page without a screen counts as 60 Hz.
    visuals_->adoptDisplayRefreshRate(shown ? shown->refreshRate() : 60.0);
}

void EqualizerPage::togglePresets() {
    showPresets_ = !showPresets_;
    // Forgetting what was last presented makes the refresh below fill the strip when it opens,
    // even if neither the preset name nor the list has changed.
    shownPresets_.reset();
    presetStrip_->setVisible(showPresets_);
    presetDivider_->setVisible(showPresets_);
    refresh();
}

void EqualizerPage::toggleFx() {
    // The flag has to change before the refresh, because refreshFxStrip returns early while it is
    // false. Opening the strip thus fills it at once.
    showFx_ = !showFx_;
    fxStrip_->setVisible(showFx_);
    fxDivider_->setVisible(showFx_);
    refresh();
}

EqualizerPage::Derived EqualizerPage::derive() const {
    // Without a container the snapshot is the initial equalizer state plus the defaults of
    // Derived: full visuals, side panel open, no engine.
    Derived d(container_ ? container_->read(eqProvider) : EqState::initial({}));
    if (!container_) return d;
    d.player = container_->read(eqPlaybackProvider);
    d.mode = container_->read(visualModeProvider);
    d.suspended = container_->read(fullscreenVisualsSuspendedProvider);
    d.eqFullscreen = container_->read(eqFullscreenProvider);
    d.sidePanel = container_->read(eqSidePanelProvider);
    // Simplified drawing applies in any mode but full, and also in full mode while the visuals are
    // suspended. visualsOff is narrower: it depends on the mode alone.
    d.reduceVisuals = d.suspended || d.mode != EqVisualMode::full;
    d.visualsOff = d.mode == EqVisualMode::off;
    d.nativeAvailable = d.player.nativeAvailable();
    const NativeState& engine = d.eq.dynamicAudioState();
    // nativeActive implies that there is an engine state. The effect flags below, and the
    // compressor flag in refreshEditor, rely on this when they dereference it after the check.
    d.nativeActive = d.nativeAvailable && engine && engine->loaded;
    d.isCrystalActive = d.nativeActive && engine->crystalEnabled;
    d.isBassActive = d.nativeActive && engine->bassEnabled;
    d.isReverbActive = d.nativeActive && engine->reverbEnabled;
    d.fxGlow = d.nativeActive && (engine->crystalEnabled || engine->bassEnabled || engine->reverbEnabled);
    return d;
}

// The full update after a state change. Frames skip the header and the presets and go straight to
// refreshVisuals.
void EqualizerPage::refresh() {
    const Derived d = derive();
    refreshHeader(d);
    if (showPresets_ && container_) {
        // The name and the list's revision identify what the strip shows. State changes arrive
        // often during playback, so the strip is filled again only when one of the two differs;
        // while it is closed the comparison is skipped too.
        const auto presets = std::make_pair(d.eq.document().name(), d.eq.userPresetsRevision());
        if (presets != shownPresets_) {
            shownPresets_ = presets;
            presetStrip_->present(presets.first, container_->notifier(eqProvider).userPresets());
        }
    }
    refreshVisuals();
}

void EqualizerPage::refreshHeader(const Derived& d) {
    EqualizerHeader::Inputs inputs;
    inputs.eq = d.eq;
    inputs.nativeAvailable = d.nativeAvailable;
    inputs.visualMode = d.mode;
    inputs.playerVolume = d.player.volume;
    inputs.isEqFullscreen = d.eqFullscreen;
    inputs.isSidePanelVisible = d.sidePanel;
    inputs.showPresets = showPresets_;
    inputs.showFx = showFx_;
    inputs.fxGlow = d.fxGlow;
    // Equal inputs are not presented again, which spares the header work on state changes that do
    // not concern it. A new value shown in the header must therefore be part of Inputs and its
    // comparison.
    if (inputs != header_->inputs()) header_->present(inputs);
}

// Collects everything the curve editor draws into one input object: the curves and nodes from the
// equalizer state, the filter and compressor settings from the controller, the measured levels
// from the engine and the light values from the visuals. It runs on frames as well as on state
// changes.
void EqualizerPage::refreshEditor(const Derived& d) {
    FluidEqEditor::Inputs inputs;
    FluidEqPaintInputs& g = inputs.graph;
    const EqVisualModel& model = d.eq.visualModel();
    g.responsePoints = model.responsePoints;
    g.corrections = model.correctionNodes;
    g.effectiveNodes = model.effectiveNodes;
    g.nodeCurveGainsDb = model.nodeCurveGainDb;
    const bool signal = visuals_->hasSignal();
    // The spectrum is drawn in every mode but off, the peak hold below in full mode alone. Without
    // a signal both stay at their defaults, so no old spectrum is left standing.
    if (signal && !d.visualsOff) g.spectrum = visuals_->smoothedSpectrum();
    if (signal && d.mode == EqVisualMode::full) g.peakHold = visuals_->peakHold();
    g.spectrumVersion = visuals_->version();
    const NativeState& engine = d.eq.dynamicAudioState();
    g.isDynamicEqEnabled = d.eq.isDynamicEqEnabled();
    g.dynamicEqFrequencyHz = 3200.0;
    if (container_) {
        const EqController& controller = container_->notifier(eqProvider);
        // Settings come from the controller and measurements from the engine state, so the
        // configured values can be drawn even when no engine is present.
        const auto dynamic = controller.dynamicSettings();
        g.dynamicEqQuality = dynamic.quality;
        g.dynamicEqMaximumCutDb = dynamic.maximumCutDb;
        const auto compressor = controller.compressorSettings();
        g.compressorThresholdDbfs = compressor.thresholdDbfs;
        g.compressorMaximumReductionDb = compressor.maximumReductionDb;
    }
    g.dynamicEqAppliedGainDb = engine ? engine->dynamicTelemetry.appliedGainDb : 0.0;
    if (engine) g.dynamicEqBands = engine->dynamicBands;
    g.isCompressorActive = d.nativeActive && engine->compressorEnabled;
    // Without an engine the detector reads -120 dB, since 0 would show as a full-scale level; the
    // gains fall back to 0, meaning no change.
    g.compressorDetectorLevelDb = engine ? engine->compressorDetectorLevelDb : -120.0;
    g.compressorRequestedGainDb = engine ? engine->compressorRequestedGainDb : 0.0;
    g.compressorAppliedGainDb = engine ? engine->compressorAppliedGainDb : 0.0;
    g.isBassActive = d.isBassActive;
    g.bassAmount = d.eq.bassAmount();
    g.isCrystalActive = d.isCrystalActive;
    g.crystalAmount = d.eq.crystalAmount();
    g.crystalFlash = visuals_->crystalLight().flash;
    g.isReverbActive = d.isReverbActive;
    g.reverbAmount = d.eq.reverbAmount();
    g.reverbPreset = d.eq.reverbPreset();
    g.signalLevel = visuals_->signalLight().level;
    g.signalFlash = visuals_->signalLight().flash;
    g.visualsOff = d.visualsOff;
    g.isEqEnabled = d.eq.document().enabled();
    inputs.presetName = d.eq.document().name();
    inputs.canPlayShelves = d.nativeActive;
    inputs.reduceVisuals = d.reduceVisuals;
    // The crystal light needs an active effect, running playback and a signal. If one of them is
    // missing, its level and spectrum keep the defaults of a new Inputs object, which ends the
    // light without a separate reset.
    if (d.isCrystalActive && d.player.isPlaying && signal) {
        inputs.crystalLevel = visuals_->crystalLight().level;
        inputs.crystalSpectrum = crystalDiscoteqSpectrumFromLogSpectrum(visuals_->smoothedSpectrum(), d.player.volume);
    }
    curve_->setInputs(std::move(inputs));
}

void EqualizerPage::refreshFxStrip(const Derived& d) {
    // A closed strip is not updated on frames; toggleFx refreshes it when it opens.
    if (!showFx_) return;
    FxStrip::Signals s;
    s.available = d.nativeAvailable;
    s.signalLevel = visuals_->signalLight().level;
    s.signalFlash = visuals_->signalLight().flash;
    s.isCrystalActive = d.isCrystalActive;
    // On pause the crystal values fall back to their defaults, while the general signal light
    // above keeps following the visuals.
    if (d.isCrystalActive && d.player.isPlaying) {
        s.crystalLevel = visuals_->crystalLight().level;
        s.crystalFlash = visuals_->crystalLight().flash;
    }
    fxStrip_->present(d.eq, s);
}

// The reverb field exists only while it has something to show: it is created on demand and deleted
// when the effect ends, the amount is not finite or close to 0, or the visuals are off.
void EqualizerPage::refreshReverbField(const Derived& d) {
    const double amount = d.eq.reverbAmount();
    const bool shown = !d.visualsOff && d.isReverbActive && std::isfinite(amount) && amount > 1e-6;
    if (!shown) {
        delete reverbField_;
        // resizeEvent and the next call here test this pointer, so it must not outlive the widget.
        reverbField_ = nullptr;
        return;
    }
    if (!reverbField_) {
        reverbField_ = new ReverbField(this);
        // A child created after its parent was shown stays hidden until it is shown itself.
        reverbField_->show();
    }
    // Under the content and its frame, over the page's backdrop.
    reverbField_->setGeometry(framed_->geometry());
    // stackUnder works among siblings, so the field is a child of the page like framed_. A new
    // child starts on top and would otherwise cover the content.
    reverbField_->stackUnder(framed_);
    const bool live = visuals_->hasSignal() && d.player.isPlaying;
    // Reduced visuals weaken the field to 45 percent: amount 0.8 is passed as 0.36. Without live
    // sound the field gets an empty spectrum.
    reverbField_->setInputs(live, d.reduceVisuals ? 0.45 * amount : amount, d.eq.reverbPreset(),
                            live ? visuals_->smoothedSpectrum() : QList<double>());
}

// Updates the parts that move with the sound. It takes its own snapshot because onFrame calls it
// directly, without a refresh before it.
void EqualizerPage::refreshVisuals() {
    const Derived d = derive();
    refreshEditor(d);
    refreshReverbField(d);
    refreshFxStrip(d);
    const NativeState engine = container_ ? container_->read(eqProvider).dynamicAudioState() : NativeState();
    // The engine's channel peaks are passed on only while it is loaded and playing, so a paused
    // engine's last peaks do not stay on the meters. Otherwise the visuals' common level is used
    // alone.
    if (engine && engine->loaded && engine->playing)
        meters_->setLevels(visuals_->meterLevel(), engine->channelPeakLeft, engine->channelPeakRight);
    else
        meters_->setLevels(visuals_->meterLevel());
}

void EqualizerPage::onFrame(std::chrono::microseconds elapsed) {
    // The visuals decide whether this tick needs drawing; if not, nothing is read or repainted,
    // and visualFrames_ counts just the frames that were drawn.
    if (!visuals_->onTick(elapsed)) return;
    ++visualFrames_;
    refreshVisuals();
}

}  // namespace torvelina
