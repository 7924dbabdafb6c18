/*
 * Shows one level of a linked cloud folder at a time, lets the user walk into sub-folders and
 * back, and starts playback of its songs. Each navigation or refresh goes through load(), which
 * starts a detached read; its result fills the model and then starts a second pass for the
 * manifest, cover and song pictures. These coroutines can outlive the page and can be overtaken by
 * a newer load, so after a wait they check the page pointer, and the reading ones also the load
 * generation, before touching it. showBody() derives the visible body from loading_, failure_ and
 * folder_.
 */
#include "app/features/cloud/presentation/pages/cloud_folder_page.h"

#include "app/core/audio/embedded_artwork.h"
#include "app/core/logging/log.h"
#include "app/core/network/cloud_audio_filter.h"
#include "app/core/network/cloud_folder_failure.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/cloud/domain/cloud_track_id.h"
#include "app/features/cloud/presentation/pages/cloud_folder_list_model.h"
#include "app/features/cloud/presentation/pages/cloud_folder_row_delegate.h"
#include "app/features/cloud/presentation/providers/cloud_queue_filler.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace torvelina::cloud {

namespace {

using namespace std::chrono_literals;

constexpr auto kCloudPageSnack = 4s;

// Builds a centred icon above a text label and hands the label back through `text`. The column has
// a stretch only at its top, so the caller can add more widgets below the text and must add the
// closing stretch itself.
QWidget* cloudMessageBody(QWidget* parent, const char* objectName, MaterialIcon icon, QLabel*& text) {
    auto* body = new QWidget(parent);
    body->setObjectName(QLatin1String(objectName));
    auto* column = new QVBoxLayout(body);
    column->addStretch();
    auto* mark = new QLabel(body);
    mark->setPixmap(MaterialIcons::pixmap(icon, 48, SkinScope::of(parent).textMuted));
    mark->setAlignment(Qt::AlignCenter);
    column->addWidget(mark);
    text = new QLabel(body);
    text->setObjectName(QLatin1String(objectName) + QStringLiteral("Text"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    return body;
}

}  // namespace

CloudFolderPage::CloudFolderPage(QUrl link, QString rootTitle, CloudFolderPageServices services,
                                 std::shared_ptr<BackHandlers> backHandlers, Actions actions, QWidget* parent)
    : QWidget(parent),
      link_(std::move(link)),
      rootTitle_(std::move(rootTitle)),
      services_(std::move(services)),
      backHandlers_(std::move(backHandlers)),
      actions_(std::move(actions)) {
    setObjectName(QStringLiteral("cloudFolderPage"));
    // The way always keeps this root step, whose empty path stands for the top of the link;
    // title() and load() rely on way_.last() existing.
    way_ = {Step{QString(), rootTitle_}};

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    back_ = new IconButton(icons::arrowBackRounded, 22, this);
    back_->setObjectName(QStringLiteral("cloudFolderBack"));
    connect(back_, &QAbstractButton::clicked, this, &CloudFolderPage::goBack);
    header->addWidget(back_);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("cloudFolderTitle"));
    title_->setAlignment(Qt::AlignCenter);
    // Ignoring the text's own width lets a long title be cut to the space left by the buttons
    // rather than widen the page.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(title_, 1);
    playAll_ = new IconButton(icons::playArrowRounded, 22, this);
    playAll_->setObjectName(QStringLiteral("cloudFolderPlayAll"));
    connect(playAll_, &QAbstractButton::clicked, this, [this] { play(0); });
    header->addWidget(playAll_);
    refresh_ = new IconButton(icons::refreshRounded, 22, this);
    refresh_->setObjectName(QStringLiteral("cloudFolderRefresh"));
    connect(refresh_, &QAbstractButton::clicked, this, &CloudFolderPage::load);
    header->addWidget(refresh_);
    column->addLayout(header);

    // The bodies are added in the order loading, failure, empty, list. showBody() uses the Body
    // value as the index into this stack, so the enum and this order must agree.
    bodies_ = new QStackedWidget(this);
    auto* loading = new QWidget(bodies_);
    loading->setObjectName(QStringLiteral("cloudFolderLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    spinner_ = new BusySpinner(40, SkinScope::of(this).accent, loading);
    spinner_->setFixedSize(40, 40);
    loadingColumn->addWidget(spinner_, 0, Qt::AlignCenter);
    bodies_->addWidget(loading);

    QWidget* failure = cloudMessageBody(bodies_, "cloudFolderFailure", MaterialIcon{"cloud_off", MaterialIcon::Style::round},
                                        failureText_);
    retry_ = new QPushButton(failure);
    retry_->setObjectName(QStringLiteral("cloudFolderRetry"));
    retry_->setFlat(true);
    retry_->setCursor(Qt::PointingHandCursor);
    connect(retry_, &QPushButton::clicked, this, &CloudFolderPage::load);
    static_cast<QVBoxLayout*>(failure->layout())->addWidget(retry_, 0, Qt::AlignHCenter);
    static_cast<QVBoxLayout*>(failure->layout())->addStretch();
    bodies_->addWidget(failure);

    QWidget* empty = cloudMessageBody(bodies_, "cloudFolderEmpty", icons::musicOffRounded, emptyText_);
    static_cast<QVBoxLayout*>(empty->layout())->addStretch();
    bodies_->addWidget(empty);

    list_ = new QListView(bodies_);
    list_->setObjectName(QStringLiteral("cloudFolderList"));
    model_ = new CloudFolderListModel(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new CloudFolderRowDelegate(list_));
    // Every row is as tall as the first: a thousand rows lay out without measuring each.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(list_, &QListView::clicked, this, &CloudFolderPage::activateRow);
    connect(list_, &QListView::activated, this, &CloudFolderPage::activateRow);
    bodies_->addWidget(list_);
    column->addWidget(bodies_, 1);

    // The model must exist by now, since the callback writes to it.
    if (services_.followCurrentTrack)
        currentTrack_ = services_.followCurrentTrack([this](const QString& id) { model_->setCurrentTrackId(id); });
    if (backHandlers_) {
        // The handler holds a guarded pointer, so it answers false, leaving the press to others,
        // if it is called once the page is gone.
        backHandler_ = BackHandlers::makeHandler([page = QPointer<CloudFolderPage>(this)] {
            return page && page->takeSystemBack();
        });
        backHandlers_->add(backHandler_);
    }
    title_->installEventFilter(this);
    refreshTexts();
    load();
}

CloudFolderPage::~CloudFolderPage() {
    if (backHandlers_) backHandlers_->remove(backHandler_);
}

// Prefers the name the listing reported, then the name of the step that led here, then a general
// word. While a folder is being entered folder_ is empty, so the step's name stands in until the
// listing arrives.
QString CloudFolderPage::title() const {
    if (folder_ && !folder_->name.isEmpty()) return folder_->name;
    if (!way_.last().name.isEmpty()) return way_.last().name;
    return AppLocalizations::of(this).cloudFolder();
}

void CloudFolderPage::refreshTexts() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    back_->setToolTip(t.back());
    playAll_->setToolTip(t.playAllFolderSongs());
    refresh_->setToolTip(t.cloudFolderRefresh());
    retry_->setText(t.retry());
    emptyText_->setText(t.cloudFolderEmpty());
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(skin.textPrimary.name()));
    // A text button: the theme's filled button would paint the accent text on an accent fill.
    retry_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; font-weight: 600; }")
                              .arg(skin.accent.name()));
    for (QLabel* text : {failureText_, emptyText_})
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textSecondary.name()));
    // The title and the failure message also depend on the language, and showBody() is what writes
    // them.
    showBody();
}

bool CloudFolderPage::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) refreshTexts();
    return QWidget::event(event);
}

// Brings the header and the visible body in line with the state, and can be called at any time.
// Loading wins over a failure, and a failure over a listing: a refresh that fails leaves the old
// folder_ in place, yet the failure is what shows.
void CloudFolderPage::showBody() {
    const AppLocalizations& t = AppLocalizations::of(this);
    title_->setText(title_->fontMetrics().elidedText(title(), Qt::ElideRight, title_->width()));
    title_->setToolTip(title());
    refresh_->setEnabled(!loading_);
    const QList<CloudItem> songs = folder_ ? cloud_audio_filter::keepAudio(folder_->items) : QList<CloudItem>();
    const QList<CloudItem> folders = folder_ ? folder_->folders() : QList<CloudItem>();
    playAll_->setVisible(!loading_ && !failure_ && !songs.isEmpty());
    Body next = Body::list;
    if (loading_) {
        next = Body::loading;
    } else if (failure_) {
        next = Body::failure;
        failureText_->setText(cloudFolderFailureText(t, *failure_));
    } else if (songs.isEmpty() && folders.isEmpty()) {
        // Files that aren't audio don't count, so a folder holding nothing but text files appears
        // empty.
        next = Body::empty;
    }
    bodies_->setCurrentIndex(int(next));
    // The texts above are refreshed on each call, but the signal goes out only when a different
    // body is shown.
    if (next == body_) return;
    body_ = next;
    emit bodyChanged(next);
}

// Starts reading the last step of the way. Raising the generation makes any read still under way
// stale: if load 4 is waiting when load 5 starts, the answer to 4 is dropped. The manifest and
// pictures of the previous listing are cleared here, whereas folder_ stays, so a refresh keeps its
// title.
void CloudFolderPage::load() {
    const std::int64_t generation = ++loadGeneration_;
    loading_ = true;
    failure_.reset();
    manifest_.reset();
    cover_.reset();
    songPictures_.clear();
    showBody();
    startDetached(readFolder(this, generation, services_, link_, way_.last().path), "reading a cloud folder");
}

void CloudFolderPage::enter(const CloudItem& folder) {
    // The step is copied first because `folder` may refer into the model's own list, which clear()
    // empties below.
    way_.append(Step{folder.path, folder.name});
    folder_.reset();
    model_->clear();
    load();
}

void CloudFolderPage::goBack() {
    // At the root there is nothing to go back to, so the page asks its owner to close it and must
    // not be used after that call.
    if (way_.size() < 2) {
        if (actions_.onClose) actions_.onClose();
        return;
    }
    way_.removeLast();
    folder_.reset();
    model_->clear();
    load();
}

bool CloudFolderPage::takeSystemBack() {
    // Without an isActive callback the page never takes the system back press; a hidden or
    // inactive page leaves it to other handlers.
    if (!isVisible() || !actions_.isActive || !actions_.isActive()) return false;
    // Closing destroys this page: the close runs once the back press has been answered.
    QMetaObject::invokeMethod(this, &CloudFolderPage::goBack, Qt::QueuedConnection);
    return true;
}

bool CloudFolderPage::eventFilter(QObject* watched, QEvent* event) {
    // The title is cut to the width it gets, anew at every size.
    if (watched == title_ && event->type() == QEvent::Resize)
        title_->setText(title_->fontMetrics().elidedText(title(), Qt::ElideRight, title_->width()));
    return QWidget::eventFilter(watched, event);
}

void CloudFolderPage::activateRow(const QModelIndex& index) {
    // The model's flags decide what can be opened, which rules out the closing line and the song
    // being prepared.
    if (!index.isValid() || !(model_->flags(index) & Qt::ItemIsSelectable)) return;
    const qsizetype at = model_->itemIndexAt(index.row());
    switch (model_->kindAt(index.row())) {
    case CloudFolderListModel::RowKind::folder: enter(model_->folders()[at]); break;
    case CloudFolderListModel::RowKind::song: play(at); break;
    case CloudFolderListModel::RowKind::tooBig: break;
    }
}

void CloudFolderPage::complain(const QString& text) { SnackBar::show(this, text, kCloudPageSnack); }

// Copies what is known at this moment. A song started before the manifest or cover has arrived
// gets a context without them; artwork found later is passed on through updateArtwork instead.
CloudTrackContext CloudFolderPage::trackContext() const {
    CloudTrackContext context;
    context.link = link_;
    context.albumLabel = folder_ ? cloudAlbumLabel(*folder_, link_) : link_.host();
    context.manifest = manifest_;
    context.songPictures = songPictures_;
    context.cover = cover_;
    return context;
}

void CloudFolderPage::play(qsizetype songIndex) {
    // One song is prepared at a time: while preparingPath_ is set, further requests are dropped,
    // including those from the play-all button.
    if (!folder_ || !services_.player || !preparingPath_.isEmpty()) return;
    CloudPlayRequest request;
    // The same filter filled the model, so a song's position in the model is also its position
    // here.
    request.songs = cloud_audio_filter::keepAudio(folder_->items);
    if (songIndex < 0 || songIndex >= request.songs.size()) return;
    request.index = songIndex;
    request.context = trackContext();
    // The mark is set before the task starts, because a task that finished without waiting would
    // clear it first and the song would then stay marked for good.
    preparingPath_ = request.songs[songIndex].path;
    model_->setPreparingPath(preparingPath_);
    startDetached(playSong(this, services_, std::move(request)), "playing a cloud song");
}

// The services are taken by value so that playback can carry on after the page has closed; the
// page is needed only for clearing the mark and showing a message.
QCoro::Task<> CloudFolderPage::playSong(QPointer<CloudFolderPage> page, CloudFolderPageServices services,
                                        CloudPlayRequest request) {
    // Awaited by name: g++ 12 mishandles temporaries inside a co_await expression.
    QCoro::Task<CloudPlayOutcome> playing = services.player->play(std::move(request));
    const CloudPlayOutcome outcome = co_await std::move(playing);
    if (!page) co_return;
    // Cleared whatever the outcome, otherwise play() would refuse every later song.
    page->preparingPath_.clear();
    page->model_->setPreparingPath({});
    if (outcome == CloudPlayOutcome::noLink) page->complain(AppLocalizations::of(page).cloudFolderNoLink());
}

// Reads one folder and publishes the result to the page. All parameters are held by value because
// the coroutine goes on after load() has returned.
QCoro::Task<> CloudFolderPage::readFolder(QPointer<CloudFolderPage> page, std::int64_t generation,
                                          CloudFolderPageServices services, QUrl link, QString path) {
    Result<CloudFolder> read = Result<CloudFolder>::failure("no reader");
    // A thrown std::exception becomes a failed result, so it takes the same path as a reported
    // error and the page doesn't stay on its spinner.
    try {
        QCoro::Task<Result<CloudFolder>> reading = services.read(link, path);
        read = co_await std::move(reading);
    } catch (const std::exception& error) {
        read = Result<CloudFolder>::failure(error.what());
    }
    // A newer read owns the page now.
    if (!page || page->loadGeneration_ != generation) co_return;
    page->loading_ = false;
    if (!read.ok()) {
        const std::optional<CloudFolderError> failure = CloudFolderError::of(read.error());
        Log::warning(QStringLiteral("Облако: папка не прочитана"), QString::fromStdString(read.error().message));
        // An error that CloudFolderError doesn't recognise is shown as a bad answer.
        page->failure_ = failure ? failure->failure : CloudFolderFailure::badAnswer;
        page->showBody();
        co_return;
    }
    const CloudFolder folder = read.value();
    page->folder_ = folder;
    const QList<CloudItem> songs = cloud_audio_filter::keepAudio(folder.items);
    // A cover that came with a direct address is used straight away, so songs played before the
    // second pass ends already have a picture.
    if (const std::optional<CloudItem> art = CloudAlbumManifest::artworkItem(folder.items); art && art->file)
        page->cover_ = *art->file;
    page->model_->setFolder(link, folder.folders(), songs, folder.truncated,
                            AppLocalizations::of(page).cloudFolderTooBig());
    page->showBody();
    startDetached(loadAlbumPresentation(page, generation, services, link, folder), "the cloud album's presentation");
    // Only the top level is reported; a sub-folder's count would otherwise replace that of the
    // whole link.
    if (path.isEmpty() && page->actions_.onRootSongCount) page->actions_.onRootSongCount(songs.size());
}

// Finds the album's manifest and cover after the list is already on screen, so slow answers here
// don't delay the songs. The manifest comes first because it may name the artwork file; songs' own
// tags are read only when no cover turns up.
QCoro::Task<> CloudFolderPage::loadAlbumPresentation(QPointer<CloudFolderPage> page, std::int64_t generation,
                                                     CloudFolderPageServices services, QUrl link, CloudFolder folder) {
    const auto addressOf = [&services, &link](const CloudItem& item) {
        return cloudSongLink(CloudPlayServices{services.freshLink, {}, {}}, link, item);
    };
    std::optional<CloudAlbumManifest> manifest;
    // An oversized manifest is skipped, and one without an address is passed over too; the work
    // then goes on as if the folder had none.
    if (const std::optional<CloudItem> item = CloudAlbumManifest::manifestItem(folder.items);
        item && item->size <= CloudAlbumManifest::kMaxBytes && services.manifest) {
        QCoro::Task<Result<std::optional<QString>>> asking = addressOf(*item);
        const Result<std::optional<QString>> address = co_await std::move(asking);
        if (address.ok() && address.value() && !address.value()->isEmpty()) {
            QCoro::Task<std::optional<CloudAlbumManifest>> fetching = services.manifest(QUrl(*address.value()));
            manifest = co_await std::move(fetching);
        }
    }
    // Checked here to spare the cover requests when the page has closed or moved on, and again
    // after them, since the folder may change during those waits as well.
    if (!page || page->loadGeneration_ != generation) co_return;
    std::optional<QString> cover;
    const std::optional<CloudItem> coverItem =
        CloudAlbumManifest::artworkItem(folder.items, manifest ? manifest->artworkFile : std::nullopt);
    if (coverItem) {
        QString address = coverItem->file.value_or(QString());
        if (address.isEmpty()) {
            QCoro::Task<Result<std::optional<QString>>> asking = addressOf(*coverItem);
            const Result<std::optional<QString>> fresh = co_await std::move(asking);
            if (fresh.ok() && fresh.value()) address = *fresh.value();
        }
        if (!address.isEmpty() && services.fetchCover) {
            // The size is part of the key, so a cover replaced under the same path by a file of
            // another size gets a different key.
            const QString key = link.toString() + QLatin1Char('#') + coverItem->path + QLatin1Char('#') +
                                QString::number(coverItem->size);
            QCoro::Task<std::optional<QString>> fetching =
                services.fetchCover(key, coverItem->name, coverItem->size, QUrl(address));
            const std::optional<QString> fetched = co_await std::move(fetching);
            // If no local file could be made, the remote address serves as the cover.
            cover = fetched.value_or(address);
        }
    }
    if (!page || page->loadGeneration_ != generation) co_return;
    page->manifest_ = manifest;
    const QList<CloudItem> songs = cloud_audio_filter::keepAudio(folder.items);
    if (cover && !cover->isEmpty()) {
        page->cover_ = cover;
        QSet<QString> ids;
        // The ids must be built just as cloudTrackFor builds them, or tracks already made from
        // this folder would not be matched.
        for (const CloudItem& song : songs) ids.insert(cloudTrackId(link, song.path));
        if (services.updateArtwork) services.updateArtwork(*cover, ids);
        emit page->presentationSettled();
        co_return;
    }
    auto candidates = std::make_shared<QList<CloudItem>>();
    for (const CloudItem& song : songs) {
        // The limit counts only songs whose format can carry a picture; the others are passed over
        // without using it up.
        if (candidates->size() >= CloudSongPictures::kMaxSongs) break;
        if (audio::supportsEmbeddedArtwork(song.extension())) candidates->append(song);
    }
    if (candidates->isEmpty() || !services.pictures) {
        emit page->presentationSettled();
        co_return;
    }
    auto next = std::make_shared<qsizetype>(0);
    // Starts at the full number of workers before the first one runs. Counting up as they start
    // would let a worker that finishes at once bring it to zero and report the end too early.
    auto running = std::make_shared<int>(CloudSongPictures::kWorkers);
    for (int worker = 0; worker < CloudSongPictures::kWorkers; ++worker)
        startDetached(pictureWorker(page, generation, services, link, candidates, next, running),
                      "reading cloud song pictures");
}

// Takes songs from the shared list until it runs out or the page moves on. Several workers share
// `next`, so a slow song holds up only the worker that took it.
QCoro::Task<> CloudFolderPage::pictureWorker(QPointer<CloudFolderPage> page, std::int64_t generation,
                                             CloudFolderPageServices services, QUrl link,
                                             std::shared_ptr<QList<CloudItem>> candidates,
                                             std::shared_ptr<qsizetype> next, std::shared_ptr<int> running) {
    const CloudPlayServices addresses{services.freshLink, {}, {}};
    while (page && page->loadGeneration_ == generation && *next < candidates->size()) {
        // The position is advanced before the wait below, so another worker that runs meanwhile
        // takes the following song rather than this one.
        const CloudItem song = (*candidates)[(*next)++];
        const QString trackId = cloudTrackId(link, song.path);
        QCoro::Task<std::optional<QString>> reading = services.pictures->pictureFor(
            trackId, song, [addresses, link](CloudItem item) { return cloudSongLink(addresses, link, std::move(item)); });
        const std::optional<QString> picture = co_await std::move(reading);
        // A song without a picture is skipped; if the page is gone or stale, the loop condition
        // then ends the worker.
        if (!picture || !page || page->loadGeneration_ != generation) continue;
        page->songPictures_.insert(song.path, *picture);
        // Tracks built later without a picture of their own take the first one found.
        if (!page->cover_) page->cover_ = *picture;
        if (services.updateArtwork) services.updateArtwork(*picture, QSet<QString>{trackId});
    }
    // The last worker to finish reports the end, and only for the load it was started for. The
    // count drops even when the page is gone, as it belongs to the workers.
    if (--*running == 0 && page && page->loadGeneration_ == generation) emit page->presentationSettled();
}

}  // namespace torvelina::cloud
