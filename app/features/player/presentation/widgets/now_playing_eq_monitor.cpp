#include "app/features/player/presentation/widgets/now_playing_eq_monitor.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/eq/presentation/providers/eq_provider.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace torvelina::player {

namespace {

constexpr int kEqLamps = 5;

}  // namespace

NowPlayingEqMonitor::NowPlayingEqMonitor(ProviderContainer* container, std::function<void()> open,
                                         QWidget* parent)
    : QWidget(parent), container_(container), open_(std::move(open)) {
    setObjectName(QStringLiteral("playerEqMonitor"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(64);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    title_ = new QLabel(this);
    column->addWidget(title_);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    for (int i = 0; i < kEqLamps; ++i) {
        auto* lamp = new QLabel(this);
        lamp->setFixedSize(12, 12);
        lamps_ << lamp;
        row->addWidget(lamp);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    refresh();
}

QList<bool> NowPlayingEqMonitor::lamps() const {
    if (!container_) return QList<bool>(kEqLamps, false);
    const EqEffectValues& effects = container_->read(eqProvider).effects();
    return {effects.isDynamicEqEnabled, effects.isCompressorEnabled, effects.isCrystalEnabled,
            effects.isBassEnabled, effects.isReverbEnabled};
}

void NowPlayingEqMonitor::refresh() {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& t = AppLocalizations::of(this);
    title_->setText(t.navEqualizer());
    QFont font(skin.titleFont);
    font.setPixelSize(14);
    font.setWeight(QFont::Bold);
    title_->setFont(font);
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(skin.accent.name(QColor::HexArgb)));
    setToolTip(t.navEqualizer());
    setAccessibleName(t.navEqualizer());
    const QList<bool> on = lamps();
    const QStringList names{t.wDynamicEqOn(), t.wCompressorOn(), t.wCrystalOn(), t.wGravityOn(),
                            t.wReverbOn()};
    for (int i = 0; i < kEqLamps; ++i) {
        QColor lit = skin.accent;
        QColor dark = skin.textMuted;
        dark.setAlphaF(0.35);
        lamps_[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                     .arg((on[i] ? lit : dark).name(QColor::HexArgb)));
        lamps_[i]->setToolTip(names[i]);
    }
}

void NowPlayingEqMonitor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (container_) eq_ = container_->watch(eqProvider, [this](const EqState&) { refresh(); });
}

void NowPlayingEqMonitor::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    eq_ = Subscription();
}

bool NowPlayingEqMonitor::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refresh();
    return QWidget::event(event);
}

void NowPlayingEqMonitor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && open_) open_();
    QWidget::mouseReleaseEvent(event);
}

void NowPlayingEqMonitor::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        open_) {
        open_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NowPlayingEqMonitor::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = skin.surface;
    fill.setAlphaF(fill.alphaF() * 0.6);
    QColor ring = skin.accent;
    ring.setAlphaF(hasFocus() ? 0.6 : 0.18);
    p.setPen(QPen(ring, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace torvelina::player
