/*
 * Lets the user edit the gains of a graphic equalizer by pointer or keyboard, under a row with a
 * readout, band counts and a reset. The area sends gains to `simpleEqProvider` as previews and
 * commits them when the drag ends or after a gain key. Provider changes come back to the editor,
 * which renews the row and asks the area to repaint if its picture would differ. Hit testing uses
 * the plot rectangle saved by the last paint, so painting and pointer input are tied together. The
 * highlight lasts as long as a drag, while the selection lives in its own provider and outlasts
 * it.
 */
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands.h"

#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/count_chip.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/async_tasks.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace torvelina::smart_eq {

namespace {

// The order here is the order of the chips and of counts_, which refresh() indexes in parallel.
// The label also ends the chip's object name, as in simpleEqCount10.
constexpr std::array<std::pair<eq::EqMode, const char*>, 3> kSimpleEqBandCounts = {
    std::pair{eq::EqMode::graphic10, "10"}, std::pair{eq::EqMode::graphic15, "15"},
    std::pair{eq::EqMode::graphic31, "31"}};

}  // namespace

// ---- The band area.

SimpleEqBandArea::SimpleEqBandArea(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("simpleEqBandArea"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(120);
}

// The container is used here, so it must outlive an area that is destroyed in mid-drag.
SimpleEqBandArea::~SimpleEqBandArea() {
    // Gone in mid-drag (the page closed under the pointer): the drag still commits.
    if (dragged_) startDetached(container_->notifier(simpleEqProvider).commit(), "committing the graphic bands");
}

std::optional<int> SimpleEqBandArea::bandAt(double x) const {
    const int count = static_cast<int>(container_->read(simpleEqProvider).document().graphicPoints().size());
    return bandEditorBandAt(plot_, count, x);
}

// Only previews the gain; whoever started the edit must commit it. A height that yields no gain
// leaves the band as it was.
void SimpleEqBandArea::applyAt(int band, double y) {
    const std::optional<double> gain = bandEditorGainAt(plot_, y);
    if (gain) container_->notifier(simpleEqProvider).previewBandGain(band, *gain);
}

void SimpleEqBandArea::setHighlighted(std::optional<int> band) {
    // Without this test the signal would be emitted, and the readout refreshed, when nothing
    // changed.
    if (highlighted_ == band) return;
    highlighted_ = band;
    refreshPaint();
    emit highlightChanged();
}

void SimpleEqBandArea::press(QPointF at) {
    const std::optional<int> band = bandAt(at.x());
    if (!band) return;
    // Set first, so that from here on a release, a lost focus, a hide or destruction finds a drag
    // to commit.
    dragged_ = band;
    setHighlighted(band);
    container_->notifier(selectedSimpleBandProvider).set(band);
    applyAt(*band, at.y());
}

void SimpleEqBandArea::release() {
    // The commit comes before the reset because dragged_ tells whether there is anything to
    // commit. Once it is cleared, a later focus loss or hide cannot commit the same drag again. A
    // release without a drag only clears the highlight.
    if (dragged_) startDetached(container_->notifier(simpleEqProvider).commit(), "committing the graphic bands");
    dragged_.reset();
    setHighlighted(std::nullopt);
}

void SimpleEqBandArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    press(event->position());
}

void SimpleEqBandArea::mouseMoveEvent(QMouseEvent* event) {
    // The horizontal position is ignored: a drag stays on the band where it started.
    if (dragged_) applyAt(*dragged_, event->position().y());
}

void SimpleEqBandArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    release();
}

void SimpleEqBandArea::focusOutEvent(QFocusEvent* event) {
    // A grab lost in mid-drag still commits what is heard.
    if (dragged_) release();
    // The base class schedules a repaint on focus changes, which removes the dotted focus frame.
    QWidget::focusOutEvent(event);
}

void SimpleEqBandArea::hideEvent(QHideEvent* event) {
    // Hidden in mid-drag (the page was popped): commit what is heard.
    if (dragged_) release();
    QWidget::hideEvent(event);
}

void SimpleEqBandArea::keyPressEvent(QKeyEvent* event) {
    const SimpleEqState& state = container_->read(simpleEqProvider);
    const int count = static_cast<int>(state.document().graphicPoints().size());
    if (count == 0) return QWidget::keyPressEvent(event);
    const std::optional<int> stored = container_->read(selectedSimpleBandProvider);
    // No selection, or an index beyond the present bands, falls back to the first band: a stored
    // 20 with only 10 bands gives 0.
    const int band = stored && *stored < count ? *stored : 0;
    const double gain = state.document().graphicPoints()[band].gainDb;
    auto& selection = container_->notifier(selectedSimpleBandProvider);
    std::optional<double> next;
    switch (event->key()) {
    // Left and Right only move the selection, stop at the first and last band, and return before
    // the preview and commit below.
    case Qt::Key_Left: selection.set(std::max(0, band - 1)); return;
    case Qt::Key_Right: selection.set(std::min(count - 1, band + 1)); return;
    case Qt::Key_Up: next = gain + 0.5; break;
    case Qt::Key_Down: next = gain - 0.5; break;
    case Qt::Key_PageUp: next = gain + 3.0; break;
    case Qt::Key_PageDown: next = gain - 3.0; break;
    case Qt::Key_Home: next = 0.0; break;
    default: return QWidget::keyPressEvent(event);
    }
    // Stores the fallback too, so a gain key pressed with nothing selected also selects the band
    // it edits.
    selection.set(band);
    auto& controller = container_->notifier(simpleEqProvider);
    // A step past the limit stops on it: Page Up from 1 dB below the top adds 1 dB, not 3. The
    // preview must come before the commit, which takes no gain of its own.
    controller.previewBandGain(band, std::clamp(*next, -kBandEditorRangeDb, kBandEditorRangeDb));
    startDetached(controller.commit(), "committing the graphic bands");
}

// Collects everything the band painter draws from. Anything new that affects the picture belongs
// in here, or refreshPaint() will not notice it changing.
SimpleEqBandsPaint SimpleEqBandArea::currentPaint() const {
    const SimpleEqState& state = container_->read(simpleEqProvider);
    return {state.document().graphicPoints(), state.document().enabled(), highlighted_,
            container_->read(selectedSimpleBandProvider)};
}

void SimpleEqBandArea::refreshPaint() {
    // Provider changes that leave the picture the same cost no repaint. Before the first paint
    // there is nothing to compare with, so an update is requested.
    if (painted_ && *painted_ == currentPaint()) return;
    update();
}

void SimpleEqBandArea::paintEvent(QPaintEvent* /*event*/) {
    ++paints_;
    QPainter painter(this);
    painted_ = currentPaint();
    // With no bands the painter returns no rectangle and the previous plot_ stays.
    if (const std::optional<QRectF> plot = paintSimpleEqBands(painter, size(), *painted_)) plot_ = *plot;
    if (hasFocus()) {
        painter.setPen(QPen(studio::withOpacity(studio::kGold, 0.5), 1.0, Qt::DotLine));
        // The half-pixel inset puts the one-pixel line on pixel centres, inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// ---- The editor.

SimpleEqBands::SimpleEqBands(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("simpleEqBands"));
    const AppLocalizations& t = AppLocalizations::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QWidget(this);
    row->setFixedHeight(26);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 0, 10, 0);
    rowLayout->setSpacing(0);
    readout_ = new QLabel(row);
    readout_->setObjectName(QStringLiteral("simpleEqReadout"));
    readout_->setFont(studio::figureFont(9, true));
    readout_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(studio::kGold).name()));
    rowLayout->addWidget(readout_, 1);
    for (const auto& [mode, label] : kSimpleEqBandCounts) {
        auto* chip = new CountChip(QString::fromLatin1(label), true, t.eqBandCountTooltip(), row);
        chip->setObjectName(QStringLiteral("simpleEqCount%1").arg(QLatin1String(label)));
        counts_.append(chip);
        rowLayout->addWidget(chip);
        rowLayout->addSpacing(8);
    }
    reset_ = new CountChip(t.reset().toUpper(), false, t.eqResetBands(), row);
    reset_->setObjectName(QStringLiteral("simpleEqReset"));
    rowLayout->addWidget(reset_, 0, Qt::AlignRight);
    column->addWidget(row);

    auto* areaHolder = new QWidget(this);
    auto* areaLayout = new QVBoxLayout(areaHolder);
    areaLayout->setContentsMargins(8, 2, 8, 4);
    area_ = new SimpleEqBandArea(container_, areaHolder);
    areaLayout->addWidget(area_);
    column->addWidget(areaHolder, 1);

    // The highlight is held by the area and not by a provider, so the readout needs this signal
    // besides the two subscriptions.
    connect(area_, &SimpleEqBandArea::highlightChanged, this, [this] { refresh(); });
    documentWatch_ = container_->listen(simpleEqProvider, [this](const SimpleEqState&) {
        refresh();
        area_->refreshPaint();
    });
    selectionWatch_ = container_->listen(selectedSimpleBandProvider, [this](const std::optional<int>&) {
        refresh();
        area_->refreshPaint();
    });
    // Fills the row for the first time; it reads area_ and the chips, so it has to follow their
    // creation.
    refresh();
}

QString SimpleEqBands::readoutText() const { return readout_->text(); }

void SimpleEqBands::refresh() {
    const SimpleEqState& state = container_->read(simpleEqProvider);
    const QList<eq::EqPoint>& points = state.document().graphicPoints();
    // The band being dragged takes precedence over the selected one. An index outside the current
    // points gives an empty readout instead of reading past the list.
    const std::optional<int> band =
        area_->highlighted() ? area_->highlighted() : container_->read(selectedSimpleBandProvider);
    readout_->setText(band && *band >= 0 && *band < points.size()
                          ? bandEditorReadout(points[*band].frequencyHz, points[*band].gainDb)
                          : QString());
    for (std::size_t i = 0; i < kSimpleEqBandCounts.size(); ++i) {
        const eq::EqMode mode = kSimpleEqBandCounts[i].first;
        counts_[static_cast<qsizetype>(i)]->setState(state.document().mode() == mode, false, [this, mode] {
            // The selection is cleared before the mode changes, because an index means a different
            // frequency in another band set: band 5 of 10 is not band 5 of 31.
            container_->notifier(selectedSimpleBandProvider).set(std::nullopt);
            startDetached(container_->notifier(simpleEqProvider).setMode(mode), "changing the band count");
        });
    }
    // A flat curve has nothing to reset, so the chip is given an empty callback; the real one
    // returns with the first refresh() after a gain changes.
    if (state.isFlat()) {
        reset_->setState(false, true, {});
    } else {
        reset_->setState(false, false, [this] {
            startDetached(container_->notifier(simpleEqProvider).reset(), "resetting the graphic bands");
        });
    }
}

}  // namespace torvelina::smart_eq
