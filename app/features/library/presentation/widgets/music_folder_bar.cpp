/*
 * Lays out one row of controls and keeps it matched to new inputs, a new width and a new language
 * or skin. The constructor creates the child widgets once; setInputs stores the sources and the
 * scanning flag and refreshes what depends on them. refreshTexts relabels and recolours the
 * widgets and refills the add menu. Apart from the chip, user actions end in the callbacks held in
 * actions_, each tested first, so an empty one does nothing.
 */
#include "app/features/library/presentation/widgets/music_folder_bar.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/library/presentation/widgets/loudness_align_chip.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

constexpr int kChipCompact = 150;
constexpr int kChipWide = 208;
constexpr double kScanningFade = 0.45;

// Trimming serves only the test: an entry of spaces is dropped, while a kept path stays exactly as
// given, outer spaces included.
QStringList nonBlank(const QStringList& entries) {
    QStringList kept;
    for (const QString& entry : entries) {
        if (!entry.trimmed().isEmpty()) kept << entry;
    }
    return kept;
}

// Replaces the colour's own alpha instead of scaling it, and writes the #AARRGGBB form that Qt
// style sheets accept. Alpha 0.6 gives 99 as the first pair, since 0.6 of 255 is 153.
QString barColour(QColor c, double alpha = 1.0) {
    c.setAlphaF(alpha);
    return c.name(QColor::HexArgb);
}

}  // namespace

// The order of the tests decides the text. A path is shown only for one folder and no files; one
// folder plus one file gives two counts, and a single file without folders gives a count, not its
// name.
QString musicSourceSummary(const AppLocalizations& texts, const QStringList& folderPaths,
                           const QStringList& filePaths) {
    const QStringList folders = nonBlank(folderPaths);
    const QStringList files = nonBlank(filePaths);
    if (folders.isEmpty() && files.isEmpty()) return texts.windowsDefaultFolders();
    if (folders.size() == 1 && files.isEmpty()) return folders.constFirst();
    QStringList parts;
    if (!folders.isEmpty()) parts << texts.foldersPlural(folders.size());
    if (!files.isEmpty()) parts << texts.filesPlural(files.size());
    return parts.join(QStringLiteral(" • "));
}

MusicFolderBar::MusicFolderBar(ProviderContainer* container, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("musicFolderBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(10);

    auto* folderIcon = new IconButton(icons::folderOutlined, 22, this);
    folderIcon->setObjectName(QStringLiteral("musicFolderBarIcon"));
    folderIcon->setFocusPolicy(Qt::NoFocus);
    folderIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(folderIcon);

    summary_ = new QWidget(this);
    summary_->setObjectName(QStringLiteral("musicSourcesSummary"));
    summary_->setCursor(Qt::PointingHandCursor);
    summary_->setFocusPolicy(Qt::StrongFocus);
    // summary_ is a plain QWidget without a click signal, so eventFilter turns its mouse releases
    // and key presses into the manage action.
    summary_->installEventFilter(this);
    auto* column = new QVBoxLayout(summary_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    titleLabel_ = new ElidedLabel(summary_);
    titleLabel_->setObjectName(QStringLiteral("musicSourcesTitle"));
    summaryLabel_ = new ElidedLabel(summary_);
    summaryLabel_->setObjectName(QStringLiteral("musicSourcesSummaryText"));
    column->addWidget(titleLabel_);
    column->addWidget(summaryLabel_);
    row->addWidget(summary_, 1);

    chip_ = new LoudnessAlignChip(container, this);
    row->addWidget(chip_);

    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("windows-add-library-source"));
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setCursor(Qt::PointingHandCursor);
    addFade_ = new QGraphicsOpacityEffect(add_);
    addFade_->setOpacity(1.0);
    add_->setGraphicsEffect(addFade_);
    row->addWidget(add_);
    buildMenu();

    rescan_ = new IconButton(icons::refreshRounded, 22, this);
    rescan_->setObjectName(QStringLiteral("windows-rescan-music-folder"));
    rescan_->setFixedSize(36, 36);
    rescan_->setCursor(Qt::PointingHandCursor);
    connect(rescan_, &QAbstractButton::clicked, this, [this] {
        // The button is hidden during a scan, and the flag is tested here as well, so no click
        // asks for a refresh while inputs_ says one is running.
        if (!inputs_.isScanning && actions_.onRefresh) actions_.onRefresh();
    });
    row->addWidget(rescan_);
    // Same 36 by 36 size as the rescan button: the two take turns in the row, so swapping them
    // does not shift the other controls.
    spinner_ = new BusySpinner(18, SkinScope::of(this).accent, this);
    spinner_->setObjectName(QStringLiteral("musicFolderBarScanRing"));
    spinner_->setFixedSize(36, 36);
    spinner_->hide();
    row->addWidget(spinner_);

    // These calls use the child widgets without null checks, so they must stay after the last
    // child is created.
    refreshTexts();
    refreshLayout();
    refreshScanning();
}

// Creates the menu empty. refreshTexts fills it and needs menu_ to exist, so this has to run
// first.
void MusicFolderBar::buildMenu() {
    menu_ = new QMenu(add_);
    menu_->setObjectName(QStringLiteral("libraryAddMenu"));
    add_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        // Opens 42 pixels below the button's top edge, 320..360 wide.
        menu_->setMinimumWidth(320);
        menu_->setMaximumWidth(360);
    });
}

void MusicFolderBar::setInputs(Inputs inputs) {
    // Compared before the move below overwrites the old flag. When the flag stays the same, new
    // paths do not start another fade.
    const bool scanningChanged = inputs.isScanning != inputs_.isScanning;
    inputs_ = std::move(inputs);
    summaryLabel_->setText(summaryText());
    summaryLabel_->setToolTip(summaryText());
    if (scanningChanged) refreshScanning();
}

QString MusicFolderBar::summaryText() const {
    return musicSourceSummary(AppLocalizations::of(this), inputs_.folderPaths, inputs_.filePaths);
}

void MusicFolderBar::refreshScanning() {
    const bool scanning = inputs_.isScanning;
    add_->setEnabled(!scanning);
    // With no start value the animation begins at the current opacity, so a scan that ends halfway
    // through the fade turns back from there without a jump.
    auto* fade = new QPropertyAnimation(addFade_, "opacity", addFade_);
    fade->setDuration(150);
    fade->setEndValue(scanning ? kScanningFade : 1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    rescan_->setVisible(!scanning);
    spinner_->setVisible(scanning);
}

// Colours go into style sheets and pixmaps as fixed values, so a new skin needs this whole method
// again, just as a new language does. It can run repeatedly because it overwrites what it set
// before.
void MusicFolderBar::refreshTexts() {
    const AppLocalizations& texts = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    titleLabel_->setText(texts.musicSourcesTitle());
    titleLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700; letter-spacing: 1px;")
                                   .arg(skin.textPrimary.name()));
    summaryLabel_->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name()));
    summaryLabel_->setText(summaryText());
    summary_->setToolTip(texts.manageSources());
    add_->setToolTip(texts.addToLibrary());
    add_->setText(texts.add());
    add_->setIcon(QIcon(MaterialIcons::pixmap(icons::addRounded, 18, skin.accent, devicePixelRatioF())));
    add_->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: 1px solid %2; border-radius: 10px; "
                                       "padding: 6px %3px; font-weight: 600; }"
                                       "QToolButton::menu-indicator { subcontrol-position: right center; }")
                            .arg(skin.accent.name(), barColour(skin.accent, 0.6), QString::number(compact_ ? 8 : 14)));
    rescan_->setToolTip(texts.refreshLibrary());
    rescan_->setIconColor(skin.accent);
    spinner_->setColour(skin.accent);
    // The cast is unchecked: item 0 must stay the IconButton that the constructor adds first.
    // Another kind of widget ahead of it would make this undefined behaviour.
    static_cast<IconButton*>(layout()->itemAt(0)->widget())->setIconColor(skin.accent);

    // Deletes the old actions together with their connections, so refilling leaves no doubled
    // entries or callbacks.
    menu_->clear();
    menu_->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 6px 0; }"
                                        "QMenu::item { color: %3; padding: 0 18px; min-height: 48px; }"
                                        "QMenu::item:selected { background: %4; }"
                                        "QMenu::item:disabled { color: %5; }"
                                        "QMenu::separator { height: 1px; background: %2; margin: 4px 0; }")
                             .arg(skin.surface.name(), barColour(skin.border, 0.6), skin.textPrimary.name(),
                                  barColour(skin.accent, 0.14), barColour(skin.textSecondary, 0.5)));
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    struct Entry {
        LibraryAddAction action;
        MaterialIcon icon;
        QString label;
        const char* name;
    };
    const Entry entries[] = {
        {LibraryAddAction::files, icons::audioFileOutlined, texts.files(), "libraryAdd_files"},
        {LibraryAddAction::folder, icons::createNewFolderOutlined, texts.folder(), "libraryAdd_folder"},
        {LibraryAddAction::playlist, icons::playlistAddRounded, texts.createPlaylist(), "libraryAdd_playlist"},
        {LibraryAddAction::radioCatalog, icons::publicRounded, texts.internetRadioCatalogs(), "libraryAdd_radioCatalog"},
        {LibraryAddAction::radioLink, icons::addLinkRounded, texts.radioLink(), "libraryAdd_radioLink"},
        {LibraryAddAction::clearAll, icons::cleaningServicesOutlined, texts.clearAll(), "libraryAdd_clearAll"},
    };
    for (const Entry& entry : entries) {
        const bool destructive = entry.action == LibraryAddAction::clearAll;
        QAction* action = menu_->addAction(
            QIcon(MaterialIcons::pixmap(entry.icon, 20, destructive ? red : skin.textSecondary, devicePixelRatioF())),
            entry.label);
        action->setObjectName(QString::fromLatin1(entry.name));
        // The entry stays visible but disabled, with the reason as its tooltip. QMenu hides action
        // tooltips by default, hence setToolTipsVisible below.
        if (entry.action == LibraryAddAction::radioLink && !actions_.radioLinkAvailable) {
            action->setEnabled(false);
            action->setToolTip(texts.unavailableInThisBuild());
        }
        // The value is copied into the lambda because the entries array is gone once this method
        // returns, while the menu lives on.
        connect(action, &QAction::triggered, this, [this, value = entry.action] {
            if (actions_.onAction) actions_.onAction(value);
        });
        if (entry.action == LibraryAddAction::playlist || entry.action == LibraryAddAction::radioLink)
            menu_->addSeparator();
    }
    menu_->setToolTipsVisible(true);
    update();
}

void MusicFolderBar::refreshLayout() {
    // The limit itself counts as wide: 619 pixels give a chip of 150, 620 give one of 208.
    compact_ = width() < kCompactBelowWidth;
    chip_->setMaxWidth(compact_ ? kChipCompact : kChipWide);
    chip_->setFixedWidth(compact_ ? kChipCompact : kChipWide);
}

void MusicFolderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wasCompact = compact_;
    refreshLayout();
    // Restyling also refills the menu, so it runs only when the width crosses the limit, such as
    // from 700 to 600, and not on every step of a resize.
    if (wasCompact != compact_) refreshTexts();
}

bool MusicFolderBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == summary_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left release inside the summary counts, so pressing, dragging out and letting go
        // does nothing.
        if (mouse->button() == Qt::LeftButton && summary_->rect().contains(mouse->position().toPoint()) &&
            actions_.onManageSources) {
            actions_.onManageSources();
            return true;
        }
    }
    if (watched == summary_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // These keys stand in for a click. Others fall through to the base class, so Tab still
        // moves the focus.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && actions_.onManageSources) {
            actions_.onManageSources();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MusicFolderBar::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) refreshTexts();
    return QWidget::event(event);
}

void MusicFolderBar::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = skin.surface;
    fill.setAlphaF(0.88);
    QColor edge = skin.accent;
    edge.setAlphaF(0.28);
    // The half-pixel inset centres the one-pixel border on the pixels: at a width of 700 the panel
    // runs from 0.5 to 699.5, and the stroke stays inside the widget.
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(panel, 14, 14);
}

}  // namespace torvelina::library
