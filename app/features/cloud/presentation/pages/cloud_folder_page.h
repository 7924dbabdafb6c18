#pragma once
// One shared cloud folder, browsed folder by folder: a header (back, the folder's title, play the
// whole folder, refresh) over one of four bodies: loading, a failure with its text and Retry, an
// empty folder, or the list of sub-folders and songs. The latest read wins: every read and the
// album presentation it starts carry a generation, and a result whose generation moved on is
// dropped. Behind a listing the page gathers the album manifest, the cover, or failing a cover the
// pictures in the first songs' tags, and hands them to the player. Back (the button, Esc, the
// mouse's back button) walks up the way taken and closes the page from the top level.

#include "app/core/navigation/back_handlers.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/features/cloud/presentation/pages/cloud_folder_page_services.h"

#include <QCoroTask>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace torvelina {
class IconButton;
class BusySpinner;
}  // namespace torvelina

namespace torvelina::cloud {

class CloudFolderListModel;

class CloudFolderPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The user went back from the top level.
        std::function<void()> onClose;
        // The number of songs at the top level, after every read of it.
        std::function<void(qsizetype)> onRootSongCount;
        // Whether this page is the one on screen, for the back key.
        std::function<bool()> isActive;
    };
    struct Step {
        QString path;
        QString name;
    };
    enum class Body { loading, failure, empty, list };

    CloudFolderPage(QUrl link, QString rootTitle, CloudFolderPageServices services,
                    std::shared_ptr<BackHandlers> backHandlers, Actions actions, QWidget* parent = nullptr);
    ~CloudFolderPage() override;

    Body body() const { return body_; }
    const QList<Step>& way() const { return way_; }
    QString title() const;
    CloudFolderListModel* model() const { return model_; }
    QListView* listView() const { return list_; }
    const std::optional<CloudAlbumManifest>& manifest() const { return manifest_; }
    const std::optional<QString>& cover() const { return cover_; }
    const QHash<QString, QString>& songPictures() const { return songPictures_; }

    void load();
    void enter(const CloudItem& folder);
    void goBack();
    void play(qsizetype songIndex);
    // The back key: walks up when this page is on screen; false otherwise.
    bool takeSystemBack();

signals:
    // The body changed (a read ended, failed or started).
    void bodyChanged(Body body);
    // The current listing's manifest, cover and song pictures have all been looked for.
    void presentationSettled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showBody();
    void refreshTexts();
    void complain(const QString& text);
    void activateRow(const QModelIndex& index);
    CloudTrackContext trackContext() const;

    static QCoro::Task<> readFolder(QPointer<CloudFolderPage> page, std::int64_t generation,
                                    CloudFolderPageServices services, QUrl link, QString path);
    static QCoro::Task<> loadAlbumPresentation(QPointer<CloudFolderPage> page, std::int64_t generation,
                                               CloudFolderPageServices services, QUrl link, CloudFolder folder);
    static QCoro::Task<> pictureWorker(QPointer<CloudFolderPage> page, std::int64_t generation,
                                       CloudFolderPageServices services, QUrl link,
                                       std::shared_ptr<QList<CloudItem>> candidates, std::shared_ptr<qsizetype> next,
                                       std::shared_ptr<int> running);
    static QCoro::Task<> playSong(QPointer<CloudFolderPage> page, CloudFolderPageServices services,
                                  CloudPlayRequest request);

    QUrl link_;
    QString rootTitle_;
    CloudFolderPageServices services_;
    std::shared_ptr<BackHandlers> backHandlers_;
    BackHandlers::Handler backHandler_;
    Actions actions_;

    QList<Step> way_;
    std::optional<CloudFolder> folder_;
    std::optional<CloudAlbumManifest> manifest_;
    std::optional<QString> cover_;
    std::optional<CloudFolderFailure> failure_;
    bool loading_ = true;
    QHash<QString, QString> songPictures_;
    std::int64_t loadGeneration_ = 0;
    QString preparingPath_;
    Body body_ = Body::loading;
    Subscription currentTrack_;

    IconButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    IconButton* playAll_ = nullptr;
    IconButton* refresh_ = nullptr;
    QStackedWidget* bodies_ = nullptr;
    BusySpinner* spinner_ = nullptr;
    QLabel* failureText_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* emptyText_ = nullptr;
    QListView* list_ = nullptr;
    CloudFolderListModel* model_ = nullptr;
};

}  // namespace torvelina::cloud
