/*
 * Keeps a shelf of saved cloud folder links and opens one of them as a folder page inside the same
 * stack. The list is rebuilt from cloudShelfProvider whenever the shelf changes, and edits go to
 * that provider's notifier rather than to the list. Adding a link and the entry menu run as
 * detached static coroutines that hold the tab through a QPointer and test it again after a wait,
 * because the tab may be gone by then. The member page_ decides which side shows: while it is set,
 * shelf updates rebuild the list behind the page. The end of a flow, or of an opened folder, is
 * announced with flowEnded.
 */
#include "app/features/library/presentation/pages/cloud_tab.h"

#include "app/core/navigation/back_handlers_provider.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/network/cloud_audio_filter.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/core/network/cloud_folder_service.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"
#include "app/features/cloud/presentation/providers/cloud_shelf_provider.h"
#include "app/features/library/presentation/widgets/track_menu_popup.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"
#include "platform/state/provider_container.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

using namespace std::chrono_literals;
using cloud::CloudShelfEntry;

constexpr auto kCloudTabSnack = 4s;
constexpr int kShelfRowHeight = 64;
// These ids go into the popup's entries and come back as its answer, so menuFlow() must compare
// against the same constants.
constexpr const char* kShelfShareChoice = "cloudShelfShare";
constexpr const char* kShelfRenameChoice = "cloudShelfRename";
constexpr const char* kShelfRemoveChoice = "cloudShelfRemove";

// One saved link: a cloud, its name and last song count, and its menu button.
class CloudShelfRow : public QWidget {
public:
    // Reads skin and language once, from the parent. A change of either needs new rows, which
    // CloudTab::event() makes by calling showShelf().
    CloudShelfRow(const CloudShelfEntry& entry, std::function<void(QPoint)> onMenu, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("cloudShelfRow"));
        const PlayerSkin& skin = SkinScope::of(parent);
        const AppLocalizations& t = AppLocalizations::of(parent);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 8, 6);
        auto* mark = new QLabel(this);
        mark->setPixmap(MaterialIcons::pixmap(icons::cloudOutlined, 26, skin.accent));
        row->addWidget(mark);
        row->addSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("cloudShelfRowName"));
        // The name may take two lines: it is cut at 840 pixels, two lines of 420, then wrapped,
        // and the label's height is capped at two lines plus 4 pixels.
        name->setText(QFontMetrics(name->font()).elidedText(entry.name, Qt::ElideRight, 2 * 420));
        name->setWordWrap(true);
        name->setMaximumHeight(2 * name->fontMetrics().height() + 4);
        name->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;").arg(skin.textPrimary.name()));
        texts->addWidget(name);
        // A count of 0 gets no line, so a link without a known song count shows just its name.
        if (entry.lastSongCount > 0) {
            auto* count = new QLabel(t.cloudShelfSongsWas(entry.lastSongCount), this);
            count->setObjectName(QStringLiteral("cloudShelfRowCount"));
            count->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(skin.textSecondary.name()));
            texts->addWidget(count);
        }
        row->addLayout(texts, 1);
        auto* menu = new IconButton(MaterialIcon{"more_vert", MaterialIcon::Style::round}, 22, this);
        menu->setObjectName(QStringLiteral("cloudShelfRowMenu"));
        menu->setIconColor(skin.textSecondary);
        // The menu opens from the middle of the button's bottom edge. The point is in screen
        // coordinates, as menuFlow() maps it back into the overlay layer. onMenu is captured by
        // copy because the constructor's argument is gone by the time of a click.
        connect(menu, &QAbstractButton::clicked, this,
                [menu, onMenu] { onMenu(menu->mapToGlobal(QPoint(menu->width() / 2, menu->height()))); });
        row->addWidget(menu);
    }
};

// Both services are factories: an add flow makes its own folder reader, and an opened link gets
// its own page services. The container is captured as a raw pointer, so it must outlive the tab
// and its flows.
CloudTab::Services defaultCloudTabServices(ProviderContainer* container) {
    CloudTab::Services services;
    services.folderService = [] { return std::make_unique<CloudFolderService>(); };
    services.pageServices = [container] { return cloud::cloudFolderPageServicesFor(*container); };
    return services;
}

}  // namespace

CloudTab::CloudTab(ProviderContainer* container, std::function<bool()> isShownTab, QWidget* parent)
    : CloudTab(container, std::move(isShownTab), defaultCloudTabServices(container), parent) {}

CloudTab::CloudTab(ProviderContainer* container, std::function<bool()> isShownTab, Services services, QWidget* parent)
    : QWidget(parent), container_(container), isShownTab_(std::move(isShownTab)), services_(std::move(services)) {
    setObjectName(QStringLiteral("cloudTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_);

    empty_ = new QWidget(stack_);
    empty_->setObjectName(QStringLiteral("cloudShelfEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->addStretch();
    auto* cloudMark = new QLabel(empty_);
    cloudMark->setObjectName(QStringLiteral("cloudShelfEmptyIcon"));
    cloudMark->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(cloudMark);
    auto* emptyText = new QLabel(empty_);
    emptyText->setObjectName(QStringLiteral("cloudShelfEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addSpacing(12);
    addEmpty_ = new QPushButton(empty_);
    addEmpty_->setObjectName(QStringLiteral("cloudShelfAdd"));
    addEmpty_->setCursor(Qt::PointingHandCursor);
    connect(addEmpty_, &QPushButton::clicked, this, &CloudTab::addLink);
    emptyColumn->addWidget(addEmpty_, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    stack_->addWidget(empty_);

    shelfView_ = new QWidget(stack_);
    auto* shelfColumn = new QVBoxLayout(shelfView_);
    shelfColumn->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(shelfView_);
    list_->setObjectName(QStringLiteral("cloudShelfList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row carries its place in the shelf, while the shelf is read afresh at the click, so
        // the index is checked against the present length.
        const qsizetype at = item->data(Qt::UserRole).toLongLong();
        const auto& shelf = container_->read(cloud::cloudShelfProvider);
        if (at >= 0 && at < shelf.size()) openEntry(shelf[at]);
    });
    shelfColumn->addWidget(list_);
    stack_->addWidget(shelfView_);
    // A child of the tab rather than of a page, so no layout moves it; placeFloating() sets its
    // place and visibility.
    addFloating_ = new QPushButton(this);
    addFloating_->setObjectName(QStringLiteral("cloudShelfAddFloating"));
    addFloating_->setCursor(Qt::PointingHandCursor);
    addFloating_->setFixedSize(56, 56);
    connect(addFloating_, &QPushButton::clicked, this, &CloudTab::addLink);

    refreshTexts();
    // Comes last, because the callback uses the list, the stack and the floating button.
    shelf_ = container_->watch(cloud::cloudShelfProvider,
                               [this](const QList<CloudShelfEntry>& shelf) { showShelf(shelf); });
}

CloudTab::~CloudTab() = default;

// Sets the texts, icons and colours of the fixed widgets; the shelf's rows are not touched here.
// The two labels of the empty page are found by object name, so those names must match the ones
// given in the constructor.
void CloudTab::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    if (auto* mark = empty_->findChild<QLabel*>(QStringLiteral("cloudShelfEmptyIcon")))
        mark->setPixmap(MaterialIcons::pixmap(icons::cloudOutlined, 56, skin.accent));
    if (auto* text = empty_->findChild<QLabel*>(QStringLiteral("cloudShelfEmptyText"))) {
        text->setText(t.cloudShelfEmpty());
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(skin.textSecondary.name()));
    }
    addEmpty_->setText(t.cloudShelfAdd());
    addEmpty_->setIcon(QIcon(MaterialIcons::pixmap(icons::addLinkRounded, 20, skin.background)));
    addEmpty_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px;"
                                            " padding: 8px 20px; font-weight: 600; }")
                                 .arg(skin.accent.name(), skin.background.name()));
    addFloating_->setToolTip(t.cloudShelfAdd());
    addFloating_->setIcon(QIcon(MaterialIcons::pixmap(icons::addLinkRounded, 26, skin.background)));
    addFloating_->setIconSize(QSize(26, 26));
    addFloating_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: none; border-radius: 28px; }").arg(skin.accent.name()));
}

bool CloudTab::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        refreshTexts();
        // Rows take their texts and colours when they are made, so they are built again. An opened
        // page stays on show, since showShelf() leaves the stack alone while page_ is set.
        if (container_) showShelf(container_->read(cloud::cloudShelfProvider));
    }
    return QWidget::event(event);
}

void CloudTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFloating();
}

// Puts the button 16 pixels from the right and bottom edges: in a tab of 400 by 600 its corner
// lands at 328, 528. It must run again after a resize and after each change of page. The button
// shows over a shelf with entries, as the empty page has an add button of its own and an opened
// folder needs none.
void CloudTab::placeFloating() {
    addFloating_->move(width() - addFloating_->width() - 16, height() - addFloating_->height() - 16);
    addFloating_->raise();
    addFloating_->setVisible(!page_ && stack_->currentWidget() == shelfView_);
}

// Clears the list and builds it anew, so the stored indexes match the order of the given shelf.
void CloudTab::showShelf(const QList<CloudShelfEntry>& shelf) {
    list_->clear();
    for (qsizetype i = 0; i < shelf.size(); ++i) {
        auto* item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, qlonglong(i));
        item->setSizeHint(QSize(0, kShelfRowHeight));
        // The menu gets its own copy of the entry, so it acts on the link it was opened for even
        // if the shelf has since changed order.
        const CloudShelfEntry entry = shelf[i];
        list_->setItemWidget(item, new CloudShelfRow(entry, [this, entry](QPoint at) { openMenu(entry, at); }, list_));
    }
    // An empty band at the end keeps the last row clear of the floating button.
    auto* band = new QListWidgetItem(list_);
    band->setFlags(Qt::NoItemFlags);
    // The button covers 56 pixels plus its margin of 16, which is 72, so 96 leaves 24 pixels of
    // air above it.
    band->setSizeHint(QSize(0, 96));
    // While a folder page is open, a shelf update, such as a remembered song count, must not throw
    // the user back to the list.
    if (!page_) stack_->setCurrentWidget(shelf.isEmpty() ? empty_ : shelfView_);
    placeFloating();
}

void CloudTab::openEntry(const CloudShelfEntry& entry) {
    // A stored address that doesn't parse strictly, or is empty, opens nothing, and a page that is
    // already open stays.
    const QUrl link(entry.url, QUrl::StrictMode);
    if (!link.isValid() || link.isEmpty()) return;
    // Another link gets a fresh page.
    if (page_) {
        stack_->removeWidget(page_);
        page_->deleteLater();
        page_ = nullptr;
    }
    opened_ = entry;
    cloud::CloudFolderPage::Actions actions;
    actions.onClose = [this] { closeEntry(); };
    // The address is captured by copy, so a count that arrives late is still stored under the link
    // it belongs to.
    actions.onRootSongCount = [this, url = entry.url](qsizetype count) {
        auto remembering = container_->notifier(cloud::cloudShelfProvider).remember(url, count);
        startDetached(std::move(remembering), "remembering a cloud folder's song count");
    };
    // The page counts as active when the tab is visible, the navigation index is 0 and the host
    // says this tab is the one shown. An empty isShownTab_ counts as yes.
    actions.isActive = [this] {
        return isVisible() && container_->read(navigationIndexProvider) == 0 && (!isShownTab_ || isShownTab_());
    };
    page_ = new cloud::CloudFolderPage(link, entry.name, services_.pageServices(), container_->read(backHandlersProvider),
                                       std::move(actions), stack_);
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
    placeFloating();
}

void CloudTab::closeEntry() {
    opened_.reset();
    if (page_) {
        stack_->removeWidget(page_);
        // The page itself calls onClose, so it may still be running; deleteLater() lets that call
        // return before the page is destroyed.
        page_->deleteLater();
        // Must be cleared before showShelf(), which goes back to the list or the empty page only
        // when page_ is null.
        page_ = nullptr;
    }
    showShelf(container_->read(cloud::cloudShelfProvider));
    emit flowEnded();
}

// Says nothing on success; the shelf's own update is what the user sees then.
void CloudTab::reportFailure(const Result<void>& written) {
    if (written.ok()) return;
    // The shelf stays as it was: say so rather than look done.
    SnackBar::show(this, AppLocalizations::of(this).backupSaveFailed(), kCloudTabSnack,
                   QColor::fromRgba(TorvelinaColors::error));
}

// The services are passed by value, so the flow keeps its own factories and doesn't reach into the
// tab for them.
void CloudTab::addLink() { startDetached(addLinkFlow(this, container_, services_), "adding a cloud link"); }

void CloudTab::openMenu(const CloudShelfEntry& entry, QPoint at) {
    startDetached(menuFlow(this, container_, entry, at), "the cloud shelf entry's menu");
}

// Asks for an address, reads the folder to prove it opens and to find a name and a song count,
// asks for the name, then saves. Closing either dialog or failing to read ends the flow with
// nothing saved. While the tab lives, each way out emits flowEnded once. The container is used
// after waits without a check, so it must outlive the flow.
QCoro::Task<> CloudTab::addLinkFlow(QPointer<CloudTab> tab, ProviderContainer* container, Services services) {
    if (!tab) co_return;
    InWindowDialog::Texts addressTexts;
    {
        // The block ends before the wait, so no reference to the texts is held across it; they are
        // looked up again afterwards, when the language may have changed.
        const AppLocalizations& t = AppLocalizations::of(tab);
        addressTexts = {.title = t.cloudFolder(), .body = QString(), .cancel = t.cancel(), .confirm = t.cloudFolderOpen(),
                        .field = QString(), .fieldHint = t.cloudFolderHint()};
    }
    QFuture<std::optional<QString>> asking = InWindowDialog::ask(tab, addressTexts, QStringLiteral("cloudAddressDialog"));
    const std::optional<QString> address = co_await asking;
    if (!tab || !address || address->isEmpty()) {
        if (tab) emit tab->flowEnded();
        co_return;
    }
    const QUrl link(*address, QUrl::StrictMode);
    // Held by the coroutine itself, so the reader lives until its read is finished, even if the
    // tab closes meanwhile.
    std::unique_ptr<CloudFolderService> folders = services.folderService();
    if (!link.isValid() || link.scheme().isEmpty() || !folders->canRead(link)) {
        SnackBar::show(tab, AppLocalizations::of(tab).cloudFolderNotSupported(), kCloudTabSnack);
        emit tab->flowEnded();
        co_return;
    }
    // The host is the fallback name. A folder called "  Jazz  " suggests "Jazz", while a blank
    // folder name leaves the host in the field.
    QString suggested = link.host();
    qsizetype songs = 0;
    std::optional<QString> failure;
    try {
        QCoro::Task<Result<CloudFolder>> reading = folders->read(link, QString());
        const Result<CloudFolder> read = co_await std::move(reading);
        if (read.ok()) {
            if (!read.value().name.trimmed().isEmpty()) suggested = read.value().name.trimmed();
            // Counts the audio items, not everything in the folder, to match what the shelf row
            // calls songs.
            songs = cloud_audio_filter::keepAudio(read.value().items).size();
        } else if (tab) {
            const std::optional<CloudFolderError> cloudFailure = CloudFolderError::of(read.error());
            // Anything else that stops the read is told as the network failure, never left unsaid.
            failure = cloudFolderFailureText(AppLocalizations::of(tab),
                                             cloudFailure ? cloudFailure->failure : CloudFolderFailure::network);
        }
    } catch (const std::exception&) {
        if (tab) failure = cloudFolderFailureText(AppLocalizations::of(tab), CloudFolderFailure::network);
    }
    // Must come before the failure check: with the tab gone no failure text is made, and an empty
    // failure would look like success.
    if (!tab) co_return;
    if (failure) {
        SnackBar::show(tab, *failure, kCloudTabSnack);
        emit tab->flowEnded();
        co_return;
    }
    InWindowDialog::Texts nameTexts;
    {
        const AppLocalizations& t = AppLocalizations::of(tab);
        nameTexts = {.title = t.cloudShelfName(), .body = QString(), .cancel = t.cancel(), .confirm = t.save(), .field = suggested,
                     .fieldHint = t.cloudShelfNameHint()};
    }
    QFuture<std::optional<QString>> naming = InWindowDialog::ask(tab, nameTexts, QStringLiteral("cloudNameDialog"));
    const std::optional<QString> name = co_await naming;
    if (!tab || !name || name->isEmpty()) {
        if (tab) emit tab->flowEnded();
        co_return;
    }
    auto& shelf = container->notifier(cloud::cloudShelfProvider);
    // From here the tab isn't needed, so the link is saved even if the tab closes during the
    // write. The same link.toString() goes to save() and remember(), which puts the count on the
    // entry just saved.
    QCoro::Task<Result<void>> saving = shelf.save(*name, link.toString());
    Result<void> written = co_await std::move(saving);
    // The count is written after a successful save, and 0 is skipped because the row wouldn't show
    // it. A failure of this second write replaces the first result and is reported.
    if (written.ok() && songs > 0) {
        QCoro::Task<Result<void>> remembering = shelf.remember(link.toString(), songs);
        written = co_await std::move(remembering);
    }
    if (!tab) co_return;
    tab->reportFailure(written);
    emit tab->flowEnded();
}

// The entry is a copy, since the shelf may be rebuilt and its row destroyed while the menu is
// open. Its url is the key for renaming and removing.
QCoro::Task<> CloudTab::menuFlow(QPointer<CloudTab> tab, ProviderContainer* container, CloudShelfEntry entry, QPoint at) {
    if (!tab) co_return;
    OverlayLayer* layer = OverlayLayer::of(tab);
    QList<TrackMenuPopup::Entry> entries;
    QColor panel;
    {
        const AppLocalizations& t = AppLocalizations::of(tab);
        const PlayerSkin& skin = SkinScope::of(tab);
        panel = skin.background;
        entries = {
            {kShelfShareChoice, MaterialIcon{"share", MaterialIcon::Style::round}, t.cloudShelfShare(), skin.textPrimary},
            {kShelfRenameChoice, icons::editRounded, t.cloudShelfRename(), skin.textPrimary},
            {kShelfRemoveChoice, icons::deleteOutlineRounded, t.cloudShelfRemove(), QColor(0xFF, 0x57, 0x22)},
        };
    }
    // The point arrives in screen coordinates, and the popup is placed in the layer's own.
    auto* popup = new TrackMenuPopup(entries, panel, layer->mapFromGlobal(at), layer);
    layer->open(popup);
    QFuture<QString> choosing = popup->choice();
    const QString chosen = co_await choosing;
    // An empty answer means that nothing was chosen.
    if (!tab || chosen.isEmpty()) {
        if (tab) emit tab->flowEnded();
        co_return;
    }
    auto& shelf = container->notifier(cloud::cloudShelfProvider);
    if (chosen == QLatin1String(kShelfShareChoice)) {
        // The desktop's way to hand a link on: the clipboard; the message shows what was copied.
        QGuiApplication::clipboard()->setText(entry.url);
        SnackBar::show(tab, entry.url, kCloudTabSnack);
    } else if (chosen == QLatin1String(kShelfRenameChoice)) {
        InWindowDialog::Texts texts;
        {
            const AppLocalizations& t = AppLocalizations::of(tab);
            texts = {.title = t.cloudShelfName(), .body = QString(), .cancel = t.cancel(), .confirm = t.save(), .field = entry.name,
                     .fieldHint = t.cloudShelfNameHint()};
        }
        QFuture<std::optional<QString>> naming = InWindowDialog::ask(tab, texts, QStringLiteral("cloudNameDialog"));
        const std::optional<QString> name = co_await naming;
        // An empty or cancelled name leaves the entry as it is, and so does a tab that closed
        // while the dialog was open.
        if (tab && name && !name->isEmpty()) {
            QCoro::Task<Result<void>> renaming = shelf.rename(entry.url, *name);
            const Result<void> written = co_await std::move(renaming);
            if (tab) tab->reportFailure(written);
        }
    } else if (chosen == QLatin1String(kShelfRemoveChoice)) {
        // Removes at once, without a question. The result is reported if the tab is still there,
        // and the write doesn't depend on it.
        QCoro::Task<Result<void>> removing = shelf.remove(entry.url);
        const Result<void> written = co_await std::move(removing);
        if (tab) tab->reportFailure(written);
    }
    // The three choices meet here, so flowEnded follows after the chosen action is finished,
    // whether it worked or not.
    if (tab) emit tab->flowEnded();
}

}  // namespace torvelina::library
