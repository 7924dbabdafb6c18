/*
 * Paints a snapshot of the equalizer's state and the player's balance as metric tiles, an optional
 * error and a status line. Provider notifications lead to refresh, which builds a new
 * InspectorView and repaints only if it differs from the one held. heightForWidth and paintEvent
 * add up the same vertical layout separately, so a gap or height changed in one must change in the
 * other. Once the panel has been shown, changes that arrive while it is hidden only mark it stale,
 * and the next show event catches up.
 */
#include "app/features/eq/presentation/pages/eq_inspector.h"

#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/l10n/app_localizations.h"

#include "platform/state/provider_container.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace torvelina {

namespace {

constexpr int kInspectorPad = 10;
constexpr int kInspectorTitleHeight = 16;
constexpr int kMetricTileHeight = 34;
constexpr int kMetricTileGap = 5;
constexpr int kMetricColumnGap = 6;
constexpr int kStatusLineHeight = 14;
constexpr QColor kInspectorLive(0x40, 0xC9, 0x80);
constexpr QColor kInspectorWarning(0xFF, 0x4D, 0x4D);

QFont inspectorErrorFont() { return sound_lab::font(10); }

// Measures the wrapped error in a box far taller than it needs, so only the width limits it, then
// enlarges the result and rounds up: 30 becomes 32.5 and then 33. Sizing and painting both call
// this, which keeps them in agreement.
int inspectorErrorHeight(const QString& text, int width) {
    const QFontMetricsF metrics(inspectorErrorFont());
    const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text);
    return int(std::ceil(box.height() * 1.3 / 1.2));
}

void paintMetricTile(QPainter& p, const QRectF& box, const InspectorMetric& m) {
    p.fillRect(box, QColor(0x18, 0x1B, 0x20));
    p.fillRect(QRectF(box.left(), box.top(), 2, box.height()), m.warning ? kInspectorWarning : QColor(0x42, 0xC9, 0xD6));
    p.setFont(sound_lab::font(8, QFont::Bold));
    p.setPen(QColor(0x74, 0x79, 0x84));
    p.drawText(QRectF(box.left() + 8, box.top() + 3, box.width() - 10, 13), Qt::AlignLeft | Qt::AlignVCenter,
               m.label);
    p.setFont(sound_lab::font(10, QFont::Bold));
    // A warning outranks active, and active outranks queued, when several flags are set.
    p.setPen(m.warning ? kInspectorWarning : m.active ? kInspectorLive : m.queued ? sound_lab::kGold : QColor(Qt::white));
    p.drawText(QRectF(box.left() + 8, box.top() + 17, box.width() - 10, 15), Qt::AlignLeft | Qt::AlignVCenter,
               m.value);
}

}  // namespace

EqInspector::EqInspector(ProviderContainer* container, QWidget* parent) : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("eqInspector"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Lets a layout ask for the height at the width it gives, since a long error wraps into more
    // lines in a narrower panel.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without a container nothing is subscribed, and refresh falls back to the initial state and a
    // balance of 0.
    if (container_) {
        subscriptions_.push_back(
            container_->listen(eqProvider, [this](const EqState&) { refreshWhenShown(); }));
        subscriptions_.push_back(container_->listen(
            select(eqPlaybackProvider, [](const EqPlaybackView& v) { return v.stereoBalanceDb; }),
            [this](double) { refreshWhenShown(); }));
    }
    refresh();
}

// Before the first show the refresh runs although the widget is not visible, so the view and its
// height are current when the panel appears.
void EqInspector::refreshWhenShown() {
    // Hidden after being shown (another page is up): nothing is worked out until it shows again.
    if (shownBefore_ && !isVisible()) {
        stale_ = true;
        return;
    }
    refresh();
}

void EqInspector::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shownBefore_ = true;
    // The exchange clears the flag as it reads it, so many changes while hidden cost one refresh.
    if (std::exchange(stale_, false)) refresh();
}

void EqInspector::refresh() {
    stale_ = false;
    const EqState state = container_ ? container_->read(eqProvider) : EqState::initial({});
    const double balanceDb = container_ ? container_->read(eqPlaybackProvider).stereoBalanceDb : 0.0;
    InspectorView next = InspectorView::of(state, balanceDb, AppLocalizations::of(this));
    if (next == view_) return;
    // Only the balance tile's presence and the error text affect the height; a new value fits the
    // same tile. The comparison must come before view_ is replaced below.
    const bool resized = next.balanceOffset.has_value() != view_.balanceOffset.has_value() || next.error != view_.error;
    view_ = std::move(next);
    setAccessibleName(QStringLiteral("SIGNAL CONTROL"));
    // Reads the first left metric, so the view must hold at least one there.
    setAccessibleDescription(view_.left.front().value + QStringLiteral(" · ") + view_.statusLine);
    if (resized) updateGeometry();
    update();
}

// The fixed part is 10 + 16 + 8 + 102 + 10 = 146, and the status line with its margins brings it
// to 178. A balance tile adds 40; an error adds 13 and its wrapped height.
int EqInspector::heightForWidth(int width) const {
    int h = kInspectorPad + kInspectorTitleHeight + 8 + 3 * kMetricTileHeight + 2 * kMetricTileGap;
    if (view_.balanceOffset) h += 6 + kMetricTileHeight;
    if (view_.error) h += 8 + 1 + 4 + inspectorErrorHeight(*view_.error, width - 2 * kInspectorPad);
    return h + 8 + kStatusLineHeight + kInspectorPad;
}

QSize EqInspector::sizeHint() const { return {240, heightForWidth(240)}; }

void EqInspector::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can wrap the error into another number of lines. Without an error the height
    // does not depend on the width, so there is nothing to ask the layout.
    if (view_.error && height() != heightForWidth(width())) updateGeometry();
}

void EqInspector::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the 1-pixel outline on whole pixels and inside the widget.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(panel, sound_lab::withAlpha(QColor(0x12, 0x14, 0x19), 0.82));
    p.setPen(QPen(sound_lab::kDivider, 1));
    p.drawPath(panel);
    p.setRenderHint(QPainter::Antialiasing, false);

    const double inner = width() - 2 * kInspectorPad;
    double y = kInspectorPad;
    p.setFont(sound_lab::font(10, QFont::Bold));
    p.setPen(sound_lab::kGold);
    p.drawText(QRectF(kInspectorPad, y, inner, kInspectorTitleHeight), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SIGNAL CONTROL"));
    y += kInspectorTitleHeight + 8;
    // At a width of 240 the inner width is 220 and each column is (220 - 6) / 2 = 107.
    const double column = (inner - kMetricColumnGap) / 2;
    for (int i = 0; i < 3; ++i) {
        const double top = y + i * (kMetricTileHeight + kMetricTileGap);
        // A column with fewer than three metrics leaves its slots empty; the space below still
        // counts three rows.
        if (i < view_.left.size()) paintMetricTile(p, QRectF(kInspectorPad, top, column, kMetricTileHeight), view_.left[i]);
        if (i < view_.right.size())
            paintMetricTile(p, QRectF(kInspectorPad + column + kMetricColumnGap, top, column, kMetricTileHeight), view_.right[i]);
    }
    y += 3 * kMetricTileHeight + 2 * kMetricTileGap;
    if (view_.balanceOffset) {
        y += 6;
        paintMetricTile(p, QRectF(kInspectorPad, y, inner, kMetricTileHeight), *view_.balanceOffset);
        y += kMetricTileHeight;
    }
    if (view_.error) {
        y += 8;
        p.fillRect(QRectF(kInspectorPad, y, inner, 1), sound_lab::kDivider);
        y += 1 + 4;
        const int h = inspectorErrorHeight(*view_.error, int(inner));
        p.setFont(inspectorErrorFont());
        p.setPen(QColor(0xFF, 0x6F, 0x61));
        p.drawText(QRectF(kInspectorPad, y, inner, h), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *view_.error);
        y += h;
    }
    y += 8;
    const QColor lamp = view_.tone == InspectorView::Tone::active   ? kInspectorLive
                        : view_.tone == InspectorView::Tone::queued ? sound_lab::kGold
                                                                    : QColor(0x62, 0x67, 0x71);
    // The idle text is a lighter grey than the idle lamp; in the other tones both share one
    // colour.
    const QColor text = view_.tone == InspectorView::Tone::idle ? QColor(0x7E, 0x83, 0x8C) : lamp;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(lamp);
    p.drawEllipse(QRectF(kInspectorPad, y + (kStatusLineHeight - 8) / 2.0, 8, 8));
    p.setFont(sound_lab::font(10, QFont::Bold));
    p.setPen(text);
    p.drawText(QRectF(kInspectorPad + 16, y, inner - 16, kStatusLineHeight), Qt::AlignLeft | Qt::AlignVCenter, view_.statusLine);
}

}  // namespace torvelina
