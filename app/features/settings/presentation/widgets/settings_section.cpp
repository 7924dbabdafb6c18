/*
 * A foldable group of rows that a search can filter. Each row sits in a slot widget, and
 * refilter() decides from the search text and the open state which slots, and whether the body and
 * the whole section, are visible. Taps and keys on the header go to toggle(), which flips the open
 * state, refilters, turns the arrow, scrolls the header into place and stores the state. Search
 * changes and reparenting arrive in event() and take the same refilter() path, after which
 * present() brings the header in line without animation.
 */
#include "app/features/settings/presentation/widgets/settings_section.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/settings/domain/settings_search_text.h"
#include "app/features/settings/presentation/widgets/settings_search_scope.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace torvelina {

namespace {

// The row a slot holds.
QWidget* rowOf(const QWidget* slot) {
    // Relies on addRow() giving a slot just one child widget; the slot's layout is no QWidget and
    // is passed over. The result is null once the row has been deleted or moved to another parent.
    return slot->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The framed box of a section's rows, with a thin line between each two rows that show.
class SectionBody : public QWidget {
public:
    SectionBody(SettingsSection* section, const QList<QWidget*>& rowSlots)
        : QWidget(section), section_(section), slots_(rowSlots) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const PlayerSkin& skin = SkinScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(skin.border, 1));
        p.setBrush(skin.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        QColor divider = skin.border;
        divider.setAlphaF(divider.alphaF() * 0.7);
        p.setPen(QPen(divider, 1));
        bool first = true;
        for (const QWidget* slot : slots_) {
            if (!section_->rowShown(rowOf(slot))) continue;
            // The line goes along the top of each shown row but the first. With rows A, B and C
            // and A filtered out, only C gets one, so a line never stands at the top of the box.
            if (!first) p.drawLine(QPointF(14, slot->y() + 0.5), QPointF(width() - 14, slot->y() + 0.5));
            first = false;
        }
    }

private:
    SettingsSection* section_;
    // A reference to the section's own list, so rows added after construction get their dividers
    // too.
    const QList<QWidget*>& slots_;
};

}  // namespace

SettingsSection::SettingsSection(QString key, const QString& title, std::shared_ptr<SectionsLayout> layout,
                                 QWidget* parent)
    : QWidget(parent), key_(std::move(key)), layout_(std::move(layout)) {
    // Without a layout object the section starts open and its state is not stored.
    if (layout_) open_ = layout_->isOpen(key_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    header_ = new SettingsSectionHeader(this);
    header_->setObjectName(QStringLiteral("settingsSectionHeader"));
    header_->setTitle(title);
    column->addWidget(header_);
    body_ = new SectionBody(this, slots_);
    body_->setObjectName(QStringLiteral("settingsSectionBody"));
    rows_ = new QVBoxLayout(body_);
    rows_->setContentsMargins(0, 4, 0, 4);
    rows_->setSpacing(0);
    column->addWidget(body_);
    // Read here because the section may be built while a search is already under way; the scope's
    // event only tells of later changes.
    query_ = SettingsSearchScope::queryOf(this);
    refilter();
    header_->present(isOpen(), searching(), false);
}

SettingsSection::SettingsSection(ProviderContainer& container, QString key, const QString& title,
                                 QWidget* parent)
    : SettingsSection(std::move(key), title, container.read(sectionsLayoutProvider), parent) {}

void SettingsSection::addRow(QWidget* row) {
    // The search hides the slot and leaves the row's own hidden flag alone, so a row its owner has
    // hidden stays hidden when the search ends.
    auto* slot = new QWidget(body_);
    slot->setObjectName(QStringLiteral("settingsRowSlot"));
    auto* holder = new QVBoxLayout(slot);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    row->setParent(slot);
    holder->addWidget(row);
    rows_->addWidget(slot);
    slots_.append(slot);
    if (auto* tile = qobject_cast<SettingsTile*>(row)) {
        connect(tile, &SettingsTile::textsChanged, this, [this] {
            // Outside a search every slot is shown whatever its texts say, so only a search needs
            // the new match.
            if (searching()) refilter();
        });
    }
    refilter();
}

void SettingsSection::setTitle(const QString& title) { header_->setTitle(title); }
QString SettingsSection::title() const { return header_->title(); }

// A search overrides open_ without changing it, so a folded section folds again once the text is
// cleared.
bool SettingsSection::isOpen() const { return searching() || open_; }

QList<QWidget*> SettingsSection::rows() const {
    QList<QWidget*> out;
    for (const QWidget* slot : slots_)
        if (QWidget* row = rowOf(slot)) out.append(row);
    return out;
}

bool SettingsSection::rowShown(const QWidget* row) const {
    // Tests isHidden() rather than isVisible(), so the answer does not depend on whether the
    // window or the widgets above the section are on screen yet.
    if (!row || !isOpen() || isHidden()) return false;
    const QWidget* slot = row->parentWidget();
    return slot && !slot->isHidden() && !row->isHidden();
}

void SettingsSection::toggle() {
    if (searching()) return;
    open_ = !open_;
    refilter();
    header_->present(open_, false, true);
    // After the new size is laid out: bring the header to the top of the list.
    QTimer::singleShot(0, this, [self = QPointer<SettingsSection>(this)] {
        if (self) self->scrollHeaderIntoView();
    });
    if (layout_) layout_->remember(key_, open_);
}

// Animates the nearest enclosing scroll area; does nothing without one or while the header is not
// visible.
void SettingsSection::scrollHeaderIntoView() {
    QScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget()) area = qobject_cast<QScrollArea*>(w);
    if (!area || !area->widget() || !header_->isVisible()) return;
    QScrollBar* bar = area->verticalScrollBar();
    const int headerY = header_->mapTo(area->widget(), QPoint(0, 0)).y();
    // With the header 500 px down the content and a viewport 600 px high, the target is 500 - 48 =
    // 452. If the bar ends at 400 the clamp makes it 400, so the animation does not run on against
    // the end of the list.
    const int target = std::clamp(headerY - int(area->viewport()->height() * kScrollAlignment),
                                  bar->minimum(), bar->maximum());
    // Two running animations would both write to the bar. Stopping also has the old one deleted,
    // because it was started with DeleteWhenStopped; scroll_ is a QPointer and so turns null by
    // itself after an animation has gone.
    if (scroll_) scroll_->stop();
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(bar->value());
    animation->setEndValue(target);
    animation->setDuration(kScrollMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The bar is the connection's context object, so no value reaches it after its destruction.
    connect(animation, &QVariantAnimation::valueChanged, bar,
            [bar](const QVariant& value) { bar->setValue(value.toInt()); });
    scroll_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Brings visibility in line with query_, open_ and the slots; run it after a change to one of
// them.
void SettingsSection::refilter() {
    bool anyMatch = false;
    for (QWidget* slot : slots_) {
        QWidget* row = rowOf(slot);
        bool shown = true;
        if (searching()) {
            const auto* tile = qobject_cast<const SettingsTile*>(row);
            // The cast gives null for a row that is no SettingsTile, so such a row is left out of
            // the results.
            shown = tile && settingsSearchMatches(tile->title(), tile->subtitle(), query_);
        }
        anyMatch = anyMatch || shown;
        if (slot->isHidden() == shown) slot->setVisible(shown);
    }
    // A section without rows stays visible outside a search, but goes during one because nothing
    // can match.
    const bool sectionShown = !searching() || anyMatch;
    if (isHidden() == sectionShown) setVisible(sectionShown);
    body_->setVisible(isOpen());
    // The dividers depend on which slots show, so the body is repainted even if its size stays the
    // same.
    body_->update();
}

bool SettingsSection::event(QEvent* event) {
    if (event->type() == SettingsSearchScope::changedEventType() || event->type() == QEvent::ParentChange) {
        const QString query = SettingsSearchScope::queryOf(this);
        // A new parent may stand under another scope, so reparenting refreshes even when the text
        // is equal.
        if (query != query_ || event->type() == QEvent::ParentChange) {
            const bool wasSearching = searching();
            query_ = query;
            refilter();
            // The header only cares whether a search is on: going from "vo" to "vol" filters the
            // rows again but leaves it alone.
            if (wasSearching != searching() || event->type() == QEvent::ParentChange)
                header_->present(isOpen(), searching(), false);
        }
    }
    if (event->type() == SkinScope::changedEventType()) {
        header_->update();
        body_->update();
    }
    return QWidget::event(event);
}

SettingsSectionHeader::SettingsSectionHeader(SettingsSection* section) : QWidget(section), section_(section) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    turning_.setDuration(SettingsSection::kArrowTurnMs);
    turning_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&turning_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        turn_ = value.toDouble();
        update();
    });
}

void SettingsSectionHeader::setTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void SettingsSectionHeader::present(bool open, bool searching, bool animate) {
    searching_ = searching;
    setCursor(searching ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(searching ? Qt::NoFocus : Qt::StrongFocus);
    const double target = open ? 0.0 : -0.25;
    // Stopped before turn_ is read, so a toggle in mid-turn starts from where the arrow stands,
    // say -0.1, and does not jump.
    turning_.stop();
    if (animate && turn_ != target) {
        turning_.setStartValue(turn_);
        turning_.setEndValue(target);
        turning_.start();
    } else {
        turn_ = target;
    }
    setProperty("expanded", open);
    update();
}

QSize SettingsSectionHeader::sizeHint() const { return {200, 32}; }

void SettingsSectionHeader::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(skin.titleFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    p.setFont(font);
    QColor colour = skin.accent;
    colour.setAlphaF(0.9);
    p.setPen(colour);
    // The arrow's box begins 30 px from the right edge, so the title ends 4 px before it; during a
    // search there is no arrow and the title gets that room.
    const QRect text = rect().adjusted(6, 0, searching_ ? -6 : -34, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(title_, Qt::ElideRight, text.width()));
    if (hasFocus()) {
        QColor ring = skin.accent;
        ring.setAlphaF(0.5);
        p.setPen(QPen(ring, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    if (searching_) return;
    const QRectF arrow(width() - 30, (height() - 22) / 2.0, 22, 22);
    p.save();
    p.translate(arrow.center());
    // turn_ counts full turns, so -0.25 gives -90 degrees. The translations around it make the
    // arrow turn about its own centre and not about the widget's corner.
    p.rotate(turn_ * 360.0);
    p.translate(-arrow.center());
    MaterialIcons::paint(p, icons::expandMoreRounded, arrow, skin.textSecondary);
    p.restore();
}

void SettingsSectionHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !searching_)
        section_->toggle();
    QWidget::mouseReleaseEvent(event);
}

void SettingsSectionHeader::keyPressEvent(QKeyEvent* event) {
    if (!searching_ &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        section_->toggle();
        // Returns without the base handler, which would ignore the event and pass the key on to
        // the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace torvelina
