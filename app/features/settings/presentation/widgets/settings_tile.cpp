/*
 * A settings row with an icon, a title, an optional subtitle and an end part that depends on the
 * row's type. Mouse and keyboard both lead to activate(), which runs the handler for the current
 * type if actionable() allows it; the same test decides the cursor and the hover wash. Setters
 * store their value and refresh just what depends on it, and text changes are also signalled so
 * that a search can filter again. The painted children read the skin and the row's state at each
 * paint, while the labels must be styled anew by restyle().
 */
#include "app/features/settings/presentation/widgets/settings_tile.h"

#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/label_style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvelina {

namespace {

constexpr int kIconSize = 22;

// The row's icon, painted from the icon font in the accent colour.
class TileIcon : public QWidget {
public:
    TileIcon(MaterialIcon icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        // Leaves a 3 px margin on each side of the 22 px icon, matching the offset used when
        // painting.
        setFixedSize(kIconSize + 6, kIconSize + 6);
        // Lets presses and releases on the icon reach the row beneath, which does all the mouse
        // handling.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = SkinScope::of(this).accent;
        // Disabling the row disables its child widgets too, so the icon can ask itself.
        if (!isEnabled()) colour.setAlphaF(0.4);
        MaterialIcons::paint(p, icon_, QRectF(3, 3, kIconSize, kIconSize), colour);
    }

private:
    MaterialIcon icon_;
};

// The end of the row: a switch for toggle rows, a chevron for tap rows, nothing for info rows.
class TileTrailing : public QWidget {
public:
    explicit TileTrailing(SettingsTile* tile) : QWidget(tile), tile_(tile) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Follows the row's current type, so a change of type has to be followed by updateGeometry(),
    // as refreshTrailing() does.
    QSize sizeHint() const override {
        switch (tile_->type()) {
            case SettingsTileType::toggle:
                return {44, 24};
            case SettingsTileType::tap:
                return {20, 20};
            case SettingsTileType::info:
                break;
        }
        return {0, 0};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (tile_->type() == SettingsTileType::tap) {
            QColor colour = skin.textMuted;
            if (!tile_->isEnabled()) colour.setAlphaF(0.4);
            MaterialIcons::paint(p, MaterialIcon{"chevron_right", MaterialIcon::Style::round},
                                 QRectF(rect()).adjusted(0, 0, 0, 0), colour);
            return;
        }
        if (tile_->type() != SettingsTileType::toggle) return;
        const bool on = tile_->switchShownOn();
        const bool enabled = tile_->switchEnabled();
        const QRectF track = QRectF(rect()).adjusted(2, 3, -2, -3);
        QColor fill = on ? skin.accent : skin.textMuted;
        fill.setAlphaF(on ? (enabled ? 0.9 : 0.35) : (enabled ? 0.35 : 0.15));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        // At the hinted 44 by 24 the track is 40 by 18 from (2, 3), and the knob is 18 - 4 = 14
        // wide. Its left edge is at 2 + 2 = 4 when off and at 42 - 2 - 14 = 26 when on, which
        // leaves a 2 px gap at either end.
        const double d = track.height() - 4;
        const double x = on ? track.right() - 2 - d : track.left() + 2;
        QColor knob = on ? skin.background : skin.textPrimary;
        if (!enabled) knob.setAlphaF(0.5);
        p.setBrush(knob);
        p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    }

private:
    SettingsTile* tile_;
};

}  // namespace

SettingsTile::SettingsTile(SettingsTileType type, MaterialIcon icon, QWidget* parent)
    : QWidget(parent), type_(type), icon_(icon) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    iconBox_ = new TileIcon(icon, this);
    row->addWidget(iconBox_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("settingsTileTitle"));
    title_->setWordWrap(true);
    subtitle_ = new QLabel(this);
    subtitle_->setObjectName(QStringLiteral("settingsTileSubtitle"));
    subtitle_->setWordWrap(true);
    // Hidden until setSubtitle() gets a text, so a row without one does not keep space for a
    // second line.
    subtitle_->hide();
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    trailing_ = new TileTrailing(this);
    trailing_->setObjectName(QStringLiteral("settingsTileSwitch"));
    row->addWidget(trailing_, 0, Qt::AlignVCenter);
    // This and restyle() reach into the labels, the icon and the end part, so they come after all
    // of these are built.
    refreshTrailing();
    restyle();
}

// Both handlers are kept when the type changes; actionable() and activate() pick the one that
// fits.
void SettingsTile::setType(SettingsTileType type) {
    if (type == type_) return;
    type_ = type;
    refreshTrailing();
}

void SettingsTile::setTitle(const QString& title) {
    if (title == title_->text()) return;
    title_->setText(title);
    emit textsChanged();
}

void SettingsTile::setSubtitle(const QString& subtitle) {
    // The visibility is compared as well as the text. isVisibleTo(this) tells whether the label
    // would show within the row, which also holds while the row itself is not on screen.
    if (subtitle == subtitle_->text() && subtitle_->isVisibleTo(this) == !subtitle.isEmpty()) return;
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    emit textsChanged();
}

QString SettingsTile::title() const { return title_->text(); }
QString SettingsTile::subtitle() const { return subtitle_->text(); }

// Does not call the change handler, so an owner can set the value from inside that handler without
// starting a loop. Only the end part draws the value, so only it is repainted.
void SettingsTile::setValue(std::optional<bool> value) {
    if (value == value_) return;
    value_ = value;
    trailing_->update();
}

void SettingsTile::setOnChanged(std::function<void(bool)> onChanged) {
    onChanged_ = std::move(onChanged);
    refreshTrailing();
}

void SettingsTile::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    refreshTrailing();
}

// An empty handler makes the row inert; calling an empty std::function would throw. Info rows are
// never actionable.
bool SettingsTile::actionable() const {
    if (!isEnabled()) return false;
    switch (type_) {
        case SettingsTileType::toggle:
            return static_cast<bool>(onChanged_);
        case SettingsTileType::tap:
            return static_cast<bool>(onTap_);
        case SettingsTileType::info:
            break;
    }
    return false;
}

void SettingsTile::activate() {
    if (!actionable()) return;
    // Copies: a handler may replace the handlers, or rebuild the row.
    if (type_ == SettingsTileType::toggle) {
        const auto onChanged = onChanged_;
        // An unset value counts as off, so the handler is given true. value_ is not changed here;
        // a new value comes in through setValue().
        onChanged(!value_.value_or(false));
    } else if (type_ == SettingsTileType::tap) {
        const auto onTap = onTap_;
        onTap();
    }
}

void SettingsTile::refreshTrailing() {
    trailing_->setVisible(type_ != SettingsTileType::info);
    trailing_->updateGeometry();
    trailing_->update();
    // The cursor depends on the type and on whether a handler is set, which is why setType() and
    // both handler setters end up here.
    setCursor(actionable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void SettingsTile::paintEvent(QPaintEvent*) {
    // Rows that cannot be activated get no wash, so they give no hint of being clickable.
    if (!actionable() || !(hovered_ || pressed_)) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor wash = SkinScope::of(this).accent;
    wash.setAlphaF(pressed_ ? 0.14 : 0.07);
    p.setPen(Qt::NoPen);
    p.setBrush(wash);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 10, 10);
}

void SettingsTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && actionable()) {
        pressed_ = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    // Cleared before activate(), because the handler may rebuild the row. A release outside the
    // row's rectangle clears the pressed look and runs nothing.
    pressed_ = false;
    update();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        (wasPressed || actionable()))
        activate();
    QWidget::mouseReleaseEvent(event);
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        activate();
        // These keys end here even when activate() finds nothing to run, so they do not travel on
        // to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsTile::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void SettingsTile::leaveEvent(QEvent* event) {
    hovered_ = false;
    pressed_ = false;
    update();
    QWidget::leaveEvent(event);
}

bool SettingsTile::event(QEvent* event) {
    // A new parent can bring another skin, and the enabled state sets how strong the label colours
    // are, so both need the labels styled again.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::EnabledChange)
        restyle();
    return QWidget::event(event);
}

void SettingsTile::restyle() {
    const PlayerSkin& skin = SkinScope::of(this);
    QColor primary = skin.textPrimary;
    QColor secondary = skin.textSecondary;
    if (!isEnabled()) {
        primary.setAlphaF(0.45);
        secondary.setAlphaF(0.45);
    }
    styleLabel(title_, {.colour = primary, .pixelSize = 15, .weight = 500, .family = skin.bodyFont});
    styleLabel(subtitle_, {.colour = secondary, .pixelSize = 12.5, .family = skin.bodyFont});
    // The icon and the end part look up their colours when painting, so a repaint is all they
    // need.
    iconBox_->update();
    trailing_->update();
}

}  // namespace torvelina
