#include "app/features/library/presentation/widgets/library_section_frame.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/icon_button.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

bool dependsOnLibrary(LibrarySection section) {
    return section != LibrarySection::playlists && section != LibrarySection::cloud;
}

// Short content sits in the middle; long content scrolls.
QWidget* centred(QWidget* parent, const QString& name, QVBoxLayout*& column) {
    // Only the leading stretch is added here. The caller adds its widgets to `column` and must end
    // with a stretch of its own, or the content sinks to the bottom instead of staying in the
    // middle.
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget grow to the viewport's height, which gives the stretches room to
    // share. Without it the widget would keep its hinted size.
    scroll->setWidgetResizable(true);
    // The last selector step reaches the inner widget through the viewport, so whatever is painted
    // behind the frame shows through both.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(32, 32, 32, 96);
    column->setSpacing(12);
    column->addStretch();
    // The scroll area takes ownership of `inner`, which had no parent until now.
    scroll->setWidget(inner);
    return scroll;
}

// Uses an icon button purely as a picture: it takes no focus and lets mouse events through, so it
// can't be pressed.
IconButton* bigIcon(QWidget* parent, MaterialIcon icon, const QColor& colour) {
    auto* label = new IconButton(icon, 80, parent);
    label->setIconColor(colour);
    label->setFixedSize(96, 96);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel* centredText(QWidget* parent, const QString& name, const QString& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

// The order decides mixed states. While loading, an error message left in the state is not shown,
// so the ring wins. With an error and no tracks, the tracks tab shows the error, but another
// library tab falls through to the empty view.
SectionView sectionViewFor(LibrarySection section, const LibraryState& state) {
    if (!dependsOnLibrary(section)) return SectionView::content;
    if (!state.hasPermission()) return SectionView::permission;
    if (state.isLoading()) return SectionView::loading;
    if (section == LibrarySection::tracks && state.errorMessage()) return SectionView::error;
    if (!state.hasTracks()) return SectionView::empty;
    return SectionView::content;
}

// The content goes in first, so the stack makes it the current page, in agreement with view_
// starting as content.
LibrarySectionFrame::LibrarySectionFrame(LibrarySection section, QWidget* content, Actions actions, QWidget* parent)
    : QStackedWidget(parent), section_(section), content_(content), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("librarySection_") + sectionName(section));
    addWidget(content_);
    if (!dependsOnLibrary(section)) return;
    refreshTexts();
}

void LibrarySectionFrame::refreshTexts() {
    // The views are made anew with the language or skin; only the content is kept.
    for (QWidget* view : {permission_, loading_, errorView_, empty_}) {
        // All four are null on the first call. Later, removeWidget only takes a page out of the
        // stack without deleting it, and deleteLater puts the deletion off until control is back
        // in the event loop, so a page still busy with an event isn't destroyed under it.
        if (view) {
            removeWidget(view);
            view->deleteLater();
        }
    }
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    const QString body = QStringLiteral("color: %1; font-size: 14px;").arg(skin.textSecondary.name());
    const QString heading = QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(skin.textPrimary.name());
    QVBoxLayout* column = nullptr;

    // The desktop never asks for a permission; the view is here for a library that reports none.
    permission_ = centred(this, QStringLiteral("libraryPermissionView"), column);
    column->addWidget(bigIcon(permission_, icons::musicNoteRounded, skin.accent), 0, Qt::AlignHCenter);
    auto* permissionTitle = centredText(permission_, QStringLiteral("libraryPermissionTitle"), heading);
    permissionTitle->setText(t.musicAccess());
    column->addWidget(permissionTitle);
    permissionText_ = centredText(permission_, QStringLiteral("libraryPermissionText"), body);
    // A stored error message takes the place of the general explanation; setLibraryState applies
    // the same rule when the message changes.
    permissionText_->setText(error_.value_or(t.musicAccessExplain()));
    column->addWidget(permissionText_);
    auto* grant = new QPushButton(t.grantAccess(), permission_);
    grant->setObjectName(QStringLiteral("libraryGrantAccess"));
    // An action may be left unset, and calling an empty std::function throws, so each button
    // checks its action first.
    connect(grant, &QPushButton::clicked, this, [this] {
        if (actions_.grantAccess) actions_.grantAccess();
    });
    column->addWidget(grant, 0, Qt::AlignHCenter);
    if (error_) {
        auto* settings = new QPushButton(t.openAppSettings(), permission_);
        settings->setFlat(true);
        connect(settings, &QPushButton::clicked, this, [this] {
            if (actions_.openSettings) actions_.openSettings();
        });
        column->addWidget(settings, 0, Qt::AlignHCenter);
    }
    column->addStretch();

    // Built without centred(), since a lone spinner needs neither scrolling nor margins.
    loading_ = new QWidget(this);
    loading_->setObjectName(QStringLiteral("libraryLoadingView"));
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->addStretch();
    loadingColumn->addWidget(new BusySpinner(40, skin.accent, loading_), 0, Qt::AlignHCenter);
    loadingColumn->addStretch();

    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    errorView_ = centred(this, QStringLiteral("libraryErrorView"), column);
    column->addWidget(bigIcon(errorView_, icons::errorOutlineRounded, red), 0, Qt::AlignHCenter);
    auto* errorTitle = centredText(errorView_, QStringLiteral("libraryErrorTitle"),
                                   QStringLiteral("color: %1; font-size: 20px; font-weight: 700;").arg(red.name()));
    errorTitle->setText(t.error());
    column->addWidget(errorTitle);
    errorText_ = centredText(errorView_, QStringLiteral("libraryErrorText"), body);
    errorText_->setText(error_.value_or(QString()));
    column->addWidget(errorText_);
    auto* retry = new QPushButton(t.retry(), errorView_);
    retry->setObjectName(QStringLiteral("libraryRetry"));
    connect(retry, &QPushButton::clicked, this, [this] {
        if (actions_.retry) actions_.retry();
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch();

    empty_ = centred(this, QStringLiteral("libraryEmptyView"), column);
    column->addWidget(bigIcon(empty_, icons::libraryMusicOutlined, skin.textMuted), 0, Qt::AlignHCenter);
    auto* emptyTitle = centredText(empty_, QStringLiteral("libraryEmptyTitle"), heading);
    emptyTitle->setText(t.libraryEmpty());
    column->addWidget(emptyTitle);
    auto* emptyText = centredText(empty_, QStringLiteral("libraryEmptyText"), body);
    emptyText->setText(t.chooseFolderWithMusic());
    column->addWidget(emptyText);
    column->addSpacing(28);
    auto* cloud = new cloud::CloudShapeButton(t.cloudTakeMusicFromCloud(), empty_);
    cloud->setObjectName(QStringLiteral("libraryEmptyCloudButton"));
    connect(cloud, &QAbstractButton::clicked, this, [this] {
        if (actions_.openCloud) actions_.openCloud();
    });
    column->addWidget(cloud, 0, Qt::AlignHCenter);
    column->addStretch();

    // The pages join the stack behind the content, which never left it and so keeps its place and
    // its own state.
    for (QWidget* view : {permission_, loading_, errorView_, empty_}) addWidget(view);
    // Taking out the old pages left the content as the stack's only page, so the page named by
    // view_ has to be raised again. On the first call view_ is content and nothing needs raising.
    const SectionView shown = view_;
    view_ = SectionView::content;
    if (shown != SectionView::content) {
        view_ = shown;
        setCurrentWidget(shown == SectionView::permission ? permission_
                         : shown == SectionView::loading  ? loading_
                         : shown == SectionView::error    ? errorView_
                                                          : empty_);
    }
}

// Must stay cheap for repeated states: an unchanged error and view leave the widgets alone.
void LibrarySectionFrame::setLibraryState(const LibraryState& state) {
    if (!dependsOnLibrary(section_)) return;
    const SectionView next = sectionViewFor(section_, state);
    // Comes before the early return below, because the message can change while the view stays the
    // same. The labels are updated even on hidden pages, so they are right when raised later. No
    // message and an empty message count as different here.
    if (state.errorMessage() != error_) {
        error_ = state.errorMessage();
        if (errorText_) errorText_->setText(error_.value_or(QString()));
        if (permissionText_) permissionText_->setText(error_.value_or(AppLocalizations::of(this).musicAccessExplain()));
    }
    if (next == view_) return;
    view_ = next;
    // Each pointer is set here, because the constructor ran refreshTexts for every tab that gets
    // past the check at the top.
    switch (next) {
        case SectionView::permission: setCurrentWidget(permission_); break;
        case SectionView::loading: setCurrentWidget(loading_); break;
        case SectionView::error: setCurrentWidget(errorView_); break;
        case SectionView::empty: setCurrentWidget(empty_); break;
        case SectionView::content: setCurrentWidget(content_); break;
    }
}

// Colours are baked into style sheets and texts into labels when the pages are built, so a change
// of either calls for a rebuild. The event still goes on to the base class afterwards.
bool LibrarySectionFrame::event(QEvent* event) {
    if ((event->type() == QEvent::LanguageChange || event->type() == SkinScope::changedEventType()) &&
        dependsOnLibrary(section_)) {
        refreshTexts();
    }
    return QStackedWidget::event(event);
}

}  // namespace torvelina::library
