#pragma once
// The library's cloud tab: the shelf of saved cloud-folder links, or, once one is opened, that
// folder's page in its place. The tab adds links (checks that a reader understands the link,
// reads its top level once for a name and a song count, asks for a name, saves), and shares,
// renames and removes entries from each row's menu. Sharing copies the link to the clipboard.

#include "app/features/cloud/domain/cloud_shelf_entry.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"
#include "platform/state/subscription.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QListWidget;
class QPushButton;
class QStackedWidget;

namespace torvelina {
class CloudFolderService;
class ProviderContainer;
}  // namespace torvelina

namespace torvelina::library {

class CloudTab : public QWidget {
    Q_OBJECT
public:
    struct Services {
        // A folder service for one add-a-link flow.
        std::function<std::unique_ptr<CloudFolderService>()> folderService;
        // What an opened folder's page works with.
        std::function<cloud::CloudFolderPageServices()> pageServices;
    };

    // `isShownTab` answers whether the library page shows this tab now.
    CloudTab(ProviderContainer* container, std::function<bool()> isShownTab, QWidget* parent = nullptr);
    CloudTab(ProviderContainer* container, std::function<bool()> isShownTab, Services services, QWidget* parent = nullptr);
    ~CloudTab() override;

    QListWidget* shelfList() const { return list_; }
    cloud::CloudFolderPage* openedPage() const { return page_; }
    const std::optional<cloud::CloudShelfEntry>& openedEntry() const { return opened_; }

    // Opens the entry in place when its link parses.
    void openEntry(const cloud::CloudShelfEntry& entry);
    void closeEntry();
    void addLink();
    void openMenu(const cloud::CloudShelfEntry& entry, QPoint at);

signals:
    // An add-a-link flow, a menu action or a page close ended.
    void flowEnded();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showShelf(const QList<cloud::CloudShelfEntry>& shelf);
    void refreshTexts();
    void placeFloating();
    void reportFailure(const Result<void>& written);

    static QCoro::Task<> addLinkFlow(QPointer<CloudTab> tab, ProviderContainer* container, Services services);
    static QCoro::Task<> menuFlow(QPointer<CloudTab> tab, ProviderContainer* container, cloud::CloudShelfEntry entry,
                                  QPoint at);

    ProviderContainer* container_;
    std::function<bool()> isShownTab_;
    Services services_;
    std::optional<cloud::CloudShelfEntry> opened_;
    QStackedWidget* stack_ = nullptr;
    QWidget* empty_ = nullptr;
    QWidget* shelfView_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* addEmpty_ = nullptr;
    QPushButton* addFloating_ = nullptr;
    QPointer<cloud::CloudFolderPage> page_;
    Subscription shelf_;
};

}  // namespace torvelina::library
