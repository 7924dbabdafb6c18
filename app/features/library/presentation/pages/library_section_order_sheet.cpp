/*
 * Lets the user rearrange the library sections and hands the result back as a list of names. The
 * sheet fills the list with the current order, and each row carries its section as a number that
 * moves along with it. Dragging by the handle or pressing Alt with an arrow key changes only the
 * rows. Done reads the rows from top to bottom and closes the host sheet with their names, which
 * sectionOrderAnswer turns back into sections or rejects. The list paints its own cards over the
 * standard ones, with the same handle area used for painting and for the press test.
 */
#include "app/features/library/presentation/pages/library_section_order_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

// Item data role that holds the section as an int. Both order() and the painting read it, so every
// row must have it set: a missing value would read as 0 and pass for a real section.
constexpr int kSectionRole = Qt::UserRole + 1;

MaterialIcon sectionIcon(LibrarySection section) {
    switch (section) {
        case LibrarySection::albums: return icons::albumOutlined;
        case LibrarySection::tracks: return icons::musicNoteRounded;
        case LibrarySection::artists: return icons::peopleOutlined;
        case LibrarySection::folders: return icons::folderOutlined;
        case LibrarySection::playlists: return icons::queueMusicRounded;
        case LibrarySection::cloud: return icons::cloudOutlined;
    }
    // Reached only by a value outside the named cases, which a cast from a stored int could
    // produce.
    return icons::musicNoteRounded;
}

}  // namespace

QString librarySectionLabel(const AppLocalizations& t, LibrarySection section) {
    switch (section) {
        case LibrarySection::albums: return t.sectionAlbums();
        case LibrarySection::tracks: return t.sectionTracks();
        case LibrarySection::artists: return t.sectionArtists();
        case LibrarySection::folders: return t.sectionFolders();
        case LibrarySection::playlists: return t.sectionPlaylists();
        case LibrarySection::cloud: return t.sectionCloud();
    }
    return {};
}

// Gives an order only if the whole answer is usable. An invalid variant means no answer, and a
// single unknown name rejects everything: five known names and one unknown give nullopt, not an
// order of five. The finished list must still pass checkSectionOrder.
std::optional<QList<LibrarySection>> sectionOrderAnswer(const QVariant& result) {
    if (!result.isValid()) return std::nullopt;
    QList<LibrarySection> order;
    for (const QString& name : result.toStringList()) {
        const auto section = sectionNamed(name);
        if (!section) return std::nullopt;
        order << *section;
    }
    if (!checkSectionOrder(order)) return std::nullopt;
    return order;
}

SectionOrderList::SectionOrderList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("sectionOrderList"));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setSpacing(4);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The items' own text is made transparent because paintEvent draws the labels itself;
    // otherwise each label would show twice.
    setStyleSheet(QStringLiteral("QListWidget { background: transparent; outline: none; }"
                                 "QListWidget::item { color: transparent; }"));
}

QList<LibrarySection> SectionOrderList::order() const {
    QList<LibrarySection> sections;
    for (int i = 0; i < count(); ++i) sections << LibrarySection(item(i)->data(kSectionRole).toInt());
    return sections;
}

// Replaces all rows; clear() deletes the old items, so no pointer to one may be kept across this
// call.
void SectionOrderList::setOrder(const QList<LibrarySection>& sections) {
    clear();
    const AppLocalizations& t = AppLocalizations::of(this);
    for (const LibrarySection section : sections) {
        auto* row = new QListWidgetItem(librarySectionLabel(t, section), this);
        row->setData(kSectionRole, int(section));
        // Gives screen readers the label explicitly, as the visible text is painted by hand.
        row->setData(Qt::AccessibleTextRole, librarySectionLabel(t, section));
        // Only the height matters here: the list view widens each row to its viewport.
        row->setSizeHint(QSize(0, kRowHeight));
        // Rows do not accept drops themselves, so a dragged row can land only between others and
        // never on top of one.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

// Here "to" is the row's final position, since the item is taken out before it is put back. Moving
// 0 to 2 in A B C D leaves B C D, then gives B C A D. takeItem hands over ownership and insertItem
// returns it to the list. Positions out of range change nothing.
void SectionOrderList::moveRow(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to) return;
    QListWidgetItem* moving = takeItem(from);
    insertItem(to, moving);
    // Keeps the moved row current, so repeated key presses go on moving the same one.
    setCurrentRow(to);
}

// The strip at the row's right end where a drag may begin. The row must exist.
QRect SectionOrderList::handleRect(int row) const {
    const QRect box = visualItemRect(item(row));
    return QRect(box.right() - kHandleWidth, box.top(), kHandleWidth, box.height());
}

void SectionOrderList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Set before the base class handles the press, because startDrag later relies on it. A press
    // on empty space gives false.
    pressedOnHandle_ = index.isValid() && handleRect(index.row()).contains(event->position().toPoint());
    QListWidget::mousePressEvent(event);
}

// The view calls this once the pointer has moved far enough with the button held. Ignoring it off
// the handle leaves such a press to select the row only.
void SectionOrderList::startDrag(Qt::DropActions supportedActions) {
    if (!pressedOnHandle_) return;
    QListWidget::startDrag(supportedActions);
}

// Alt with Up or Down moves the current row by one. At either end, or with no current row (-1),
// the key goes on to the base class as usual.
void SectionOrderList::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::AltModifier) {
        const int row = currentRow();
        if (event->key() == Qt::Key_Up && row > 0) {
            moveRow(row, row - 1);
            return;
        }
        if (event->key() == Qt::Key_Down && row >= 0 && row < count() - 1) {
            moveRow(row, row + 1);
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void SectionOrderList::paintEvent(QPaintEvent* event) {
    // The rows are drawn here; the items carry only their data.
    QListWidget::paintEvent(event);
    const PlayerSkin& skin = SkinScope::of(this);
    // Item views paint on their viewport, not on the widget itself. The base call has finished
    // with its own painter by now; two painters cannot be active on one widget.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        // The bottom 4 pixels stay free as a gap between cards.
        const QRect box = visualItemRect(item(i)).adjusted(0, 0, 0, -4);
        if (!box.intersects(viewport()->rect())) continue;
        p.setPen(QPen(skin.border, 1));
        p.setBrush(skin.surface);
        // The half pixel inset centres the 1 pixel border on whole pixels and keeps it sharp: a
        // box at 4 with width 200 is outlined from 4.5 to 203.5.
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const auto section = LibrarySection(item(i)->data(kSectionRole).toInt());
        MaterialIcons::paint(p, sectionIcon(section), QRectF(box.left() + 14, box.center().y() - 11, 22, 22), skin.accent);
        QFont f = font();
        f.setPixelSize(15);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(skin.textPrimary);
        // The icon covers 14 to 36 from the left, so text from 50 leaves 14 pixels between them.
        // The width stops short of the handle strip.
        p.drawText(QRect(box.left() + 50, box.top(), box.width() - 50 - kHandleWidth, box.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, item(i)->text());
        // Taking 4 off the bottom matches the card's height, so the handle icon is centred on the
        // card and not on the full row.
        const QRect handle = handleRect(i).adjusted(10, 0, -10, -4);
        MaterialIcons::paint(p, icons::dragHandleRounded, QRectF(handle.center().x() - 11, handle.center().y() - 11, 22, 22),
                             skin.textSecondary);
        // The ring marks the row the keys would move, so it needs keyboard focus as well as
        // selection.
        if (item(i)->isSelected() && hasFocus()) {
            QColor ring = skin.accent;
            ring.setAlphaF(0.6);
            p.setPen(QPen(ring, 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(box).adjusted(1.5, 1.5, -1.5, -1.5), 11, 11);
        }
    }
}

LibrarySectionOrderSheet::LibrarySectionOrderSheet(QList<LibrarySection> order, GlassBottomSheet* sheet, QWidget* parent)
    : QWidget(parent), sheet_(sheet) {
    setObjectName(QStringLiteral("librarySectionOrderSheet"));
    // Texts and skin are looked up from the parent when there is one, else from this widget.
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 18);
    column->setSpacing(0);
    auto* grip = new QWidget(this);
    grip->setFixedSize(42, 4);
    grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(skin.textMuted.name()));
    column->addWidget(grip, 0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto* title = new QLabel(t.sectionsOrder(), this);
    title->setObjectName(QStringLiteral("sectionOrderTitle"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(skin.textPrimary.name()));
    column->addWidget(title);
    column->addSpacing(6);
    auto* hint = new QLabel(t.sectionsOrderHint(), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(skin.textSecondary.name()));
    column->addWidget(hint);
    column->addSpacing(14);
    list_ = new SectionOrderList(this);
    list_->setToolTip(t.drag());
    list_->setOrder(order);
    list_->setMinimumHeight(SectionOrderList::kRowHeight * 3);
    // Room for six rows plus 8 pixels for each, 48 in all, which covers the spacing of 4 so that
    // six sections fit without scrolling.
    list_->setFixedHeight(SectionOrderList::kRowHeight * 6 + 8 * 6);
    column->addWidget(list_, 1);
    column->addSpacing(10);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* cancel = new QPushButton(t.cancel(), this);
    cancel->setObjectName(QStringLiteral("sectionOrderCancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 10px; "
                                         "padding: 10px; background: transparent; }")
                              .arg(skin.textPrimary.name(), skin.border.name()));
    auto* done = new QPushButton(t.done(), this);
    done->setObjectName(QStringLiteral("sectionOrderDone"));
    done->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px; "
                                       "padding: 10px; font-weight: 700; }")
                            .arg(skin.background.name(), skin.accent.name()));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(done, 1);
    column->addLayout(buttons);
    // Closes without a value, so the rearranged rows are discarded. Without a host sheet neither
    // button does anything.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (sheet_) sheet_->close();
    });
    // The order is read at the click, so it includes every move made until then. It leaves as
    // names, the form sectionOrderAnswer reads.
    connect(done, &QPushButton::clicked, this, [this] {
        if (sheet_) sheet_->close(QVariant(sectionNames(list_->order())));
    });
}

}  // namespace torvelina::library
