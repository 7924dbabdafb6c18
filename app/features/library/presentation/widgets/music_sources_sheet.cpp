/*
 * Turns the contents of three providers into a scrolling list of rows with one button each.
 * rebuild reads the providers and makes a whole new body every time; the constructor calls it once
 * and then subscribes, so a later change queues another rebuild. Row buttons only start tasks on
 * the library notifier and leave the list itself alone. Two coroutines at the end open the sheet
 * and ask before clearing, and the sheet's own clear button goes through the second.
 */
#include "app/features/library/presentation/widgets/music_sources_sheet.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/torvelina_theme.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/elided_label.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

QString sourcesRgba(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c.name(QColor::HexArgb);
}

// One line: icon, text under its tooltip, one small button.
QWidget* sourceRow(QWidget* parent, const PlayerSkin& skin, MaterialIcon leading, const QString& text,
                   const QString& textTooltip, MaterialIcon actionIcon, const QString& actionTooltip,
                   const QString& objectName, std::function<void()> onAction) {
    auto* row = new QWidget(parent);
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 0, 2);
    layout->setSpacing(10);
    auto* icon = new IconButton(leading, 20, row);
    icon->setIconColor(skin.accent);
    // The leading icon is only a picture, so it is taken out of the focus chain and lets the mouse
    // through.
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon);
    auto* label = new ElidedLabel(row);
    label->setObjectName(QStringLiteral("sourceRowText"));
    label->setText(text);
    // An elided text can still be read in full here. Callers pass a separate tooltip when the row
    // shows a shortened text, as the hidden track rows do.
    label->setToolTip(textTooltip.isEmpty() ? text : textTooltip);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textPrimary.name()));
    layout->addWidget(label, 1);
    auto* button = new IconButton(actionIcon, 18, row);
    button->setObjectName(QStringLiteral("sourceRowAction"));
    button->setMinimumSize(32, 32);
    button->setIconColor(skin.textSecondary);
    button->setToolTip(actionTooltip);
    button->setAccessibleName(actionTooltip);
    button->setCursor(Qt::PointingHandCursor);
    // The row is the context object, so the connection ends with it. The callbacks used here hold
    // a raw container pointer, which must stay valid for as long as the row can be clicked.
    QObject::connect(button, &QAbstractButton::clicked, row, std::move(onAction));
    layout->addWidget(button);
    return row;
}

QLabel* textLine(QWidget* parent, const QString& text, const QString& style, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

// Counts tracks, not groups: two singles and one album with three paths give 5.
int HiddenTrackGroups::total() const {
    int count = int(singles.size());
    for (const HiddenAlbumGroup& group : albums) count += int(group.paths.size());
    return count;
}

// Albums are matched by trimmed text, with case kept significant. The entries (a, "X"), (b, " ")
// and (c, " X ") give one album "X" with a and c, and b as a single. New albums go to the end of
// the list, and a linear search finds the existing ones.
HiddenTrackGroups groupHiddenTracks(const QList<std::pair<QString, QString>>& hidden) {
    HiddenTrackGroups groups;
    for (const auto& [path, album] : hidden) {
        const QString name = album.trimmed();
        if (name.isEmpty()) {
            groups.singles << path;
            continue;
        }
        auto found = std::find_if(groups.albums.begin(), groups.albums.end(),
                                  [&name](const HiddenAlbumGroup& g) { return g.album == name; });
        if (found == groups.albums.end()) {
            groups.albums.append(HiddenAlbumGroup{name, {path}});
        } else {
            found->paths << path;
        }
    }
    return groups;
}

HiddenTrackGroups groupHiddenTracks(const QMap<QString, QString>& hidden) {
    QList<std::pair<QString, QString>> entries;
    // QMap iterates in key order, so albums come out in the order of their lowest path, and the
    // paths inside each group are sorted too.
    for (auto it = hidden.cbegin(); it != hidden.cend(); ++it) entries.append({it.key(), it.value()});
    return groupHiddenTracks(entries);
}

// Both separators count, so a mixed path such as C:\Music/a.mp3 gives a.mp3. A path that ends in a
// separator gives an empty string, because the piece after it is empty.
QString hiddenTrackFileName(const QString& path) {
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList pieces = path.split(separators);
    return pieces.isEmpty() ? path : pieces.constLast();
}

MusicSourcesSheet::MusicSourcesSheet(ProviderContainer* container, GlassBottomSheet* sheet, QWidget* parent)
    : QWidget(parent), container_(container), sheet_(sheet) {
    setObjectName(QStringLiteral("musicSourcesSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 18);
    layout->setSpacing(0);
    // The layout has to be set before this call, since rebuild adds the body to it.
    rebuild();
    // Queued, so the rebuild runs from the event loop and not inside the provider's notification.
    // Qt drops the pending call if the sheet is destroyed first.
    const auto again = [this](const auto&) { QMetaObject::invokeMethod(this, &MusicSourcesSheet::rebuild, Qt::QueuedConnection); };
    folders_ = container_->listen(desktopMusicFoldersProvider, again);
    files_ = container_->listen(desktopMusicFilesProvider, again);
    hidden_ = container_->listen(hiddenTrackPathsProvider, again);
}

bool MusicSourcesSheet::event(QEvent* event) {
    // The texts are copied into the labels when the body is made, so another language needs a new
    // body.
    if (event->type() == QEvent::LanguageChange) rebuild();
    return QWidget::event(event);
}

void MusicSourcesSheet::rebuild() {
    if (body_) {
        // deleteLater keeps the old body alive until control is back in the event loop. Hiding it
        // takes it out of the layout at once, so the old and new bodies do not show together.
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("musicSourcesBody"));
    layout()->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    const AppLocalizations& t = AppLocalizations::of(this);
    const PlayerSkin& skin = SkinScope::of(this);
    const QStringList folders = container_->read(desktopMusicFoldersProvider);
    const QStringList files = container_->read(desktopMusicFilesProvider);
    const HiddenTrackGroups hidden = groupHiddenTracks(container_->read(hiddenTrackPathsProvider));
    const QString secondary = QStringLiteral("color: %1; font-size: 13px;").arg(skin.textSecondary.name());

    auto* grip = new QWidget(body_);
    grip->setFixedSize(42, 4);
    grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(skin.textMuted.name()));
    column->addWidget(grip, 0, Qt::AlignHCenter);
    column->addWidget(textLine(body_, t.musicSources(),
                               QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(skin.textPrimary.name()),
                               QStringLiteral("musicSourcesHeading")));
    column->addWidget(textLine(body_, t.playerScansOnlyThese(), secondary, QStringLiteral("musicSourcesHint")));

    auto* scroll = new QScrollArea(body_);
    scroll->setObjectName(QStringLiteral("musicSourcesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it
    // and its rows.
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(2);
    // Hidden tracks do not count as sources. With hidden tracks alone, the sheet shows the
    // "nothing added" line, then the hidden section, and no clear button.
    const bool hasSources = !folders.isEmpty() || !files.isEmpty();
    // The row callbacks capture this pointer and a copy of their path or album, not the sheet or
    // the local lists, because they run long after this method has returned.
    ProviderContainer* c = container_;
    if (hasSources) {
        for (const QString& folder : folders) {
            rows->addWidget(sourceRow(list, skin, icons::folderOutlined, folder, {}, icons::closeRounded, t.remove(),
                                      QStringLiteral("sourceFolderRow"), [c, folder] {
                                          startDetached(c->notifier(libraryProvider).removeDesktopMusicFolder(folder),
                                                 "removing a music folder");
                                      }));
        }
        for (const QString& file : files) {
            rows->addWidget(sourceRow(list, skin, icons::musicNoteRounded, file, {}, icons::closeRounded, t.remove(),
                                      QStringLiteral("sourceFileRow"), [c, file] {
                                          startDetached(c->notifier(libraryProvider).removeDesktopMusicFile(file),
                                                 "removing a music file");
                                      }));
        }
    } else {
        rows->addWidget(textLine(list, t.nothingAddedYet(),
                                 QStringLiteral("color: %1; font-size: 14px;").arg(skin.textMuted.name()),
                                 QStringLiteral("musicSourcesNothing")));
    }
    if (hidden.total() > 0) {
        rows->addSpacing(12);
        rows->addWidget(textLine(list, t.hiddenTracks(hidden.total()),
                                 QStringLiteral("color: %1; font-size: 15px; font-weight: 700;").arg(skin.textPrimary.name()),
                                 QStringLiteral("hiddenTracksHeading")));
        rows->addWidget(textLine(list, t.hiddenTracksHint(), secondary, QStringLiteral("hiddenTracksHint")));
        for (const HiddenAlbumGroup& group : hidden.albums) {
            // The number is the count of hidden paths in the group, for example "Blue (3)".
            const QString label = group.album + QStringLiteral(" (") + QString::number(group.paths.size()) + QLatin1Char(')');
            rows->addWidget(sourceRow(list, skin, icons::albumRounded, label, {}, icons::restoreRounded,
                                      t.restoreAlbum(), QStringLiteral("hiddenAlbumRow"), [c, album = group.album] {
                                          startDetached(c->notifier(libraryProvider).unhideAlbumFromLibrary(album),
                                                 "restoring a hidden album");
                                      }));
        }
        // The row shows just the file name, but the tooltip and the restore call use the whole
        // path, so equal file names in different folders stay distinct.
        for (const QString& path : hidden.singles) {
            rows->addWidget(sourceRow(list, skin, icons::musicOffRounded, hiddenTrackFileName(path), path,
                                      icons::restoreRounded, t.restore(), QStringLiteral("hiddenTrackRow"), [c, path] {
                                          startDetached(c->notifier(libraryProvider).unhideTrackFromLibrary(path),
                                                 "restoring a hidden track");
                                      }));
        }
    }
    // Takes up spare height, so a short list stays at the top and its rows are not spread out.
    rows->addStretch();
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    if (hasSources) {
        const QColor red = QColor::fromRgba(TorvelinaColors::error);
        auto* clear = new QPushButton(t.clearAll(), body_);
        clear->setObjectName(QStringLiteral("musicSourcesClearAll"));
        clear->setIcon(QIcon(MaterialIcons::pixmap(icons::cleaningServicesOutlined, 18, red, devicePixelRatioF())));
        clear->setCursor(Qt::PointingHandCursor);
        clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 10px; "
                                            "padding: 10px; font-weight: 600; background: transparent; }")
                                 .arg(red.name(), sourcesRgba(red, 0.7)));
        connect(clear, &QPushButton::clicked, this, &MusicSourcesSheet::confirmClearAll);
        column->addWidget(clear);
    }
    // Tall enough for what it lists, within the sheet's limit.
    const int wanted = 150 + list->sizeHint().height() + (hasSources ? 50 : 0);
    // The 150 and 50 are added for what surrounds the list, the 50 only with the clear button. A
    // list of 200 pixels with sources asks for 400; one of 700 asks for 900 and is held at 640,
    // and the rest scrolls.
    setMinimumHeight(std::min(wanted, 640));
}

void MusicSourcesSheet::confirmClearAll() {
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // copies of its parameters, while captures would die with the lambda object when this method
    // returns. The QPointer notices if the sheet is destroyed while the question is open.
    const auto run = [](QPointer<MusicSourcesSheet> self, ProviderContainer* container) -> QCoro::Task<> {
        auto asking = confirmAndClearMusicSources(self.data(), container);
        const bool cleared = co_await asking;
        // A refusal leaves the sheet open. After the wait both the widget and its enclosing sheet
        // may be gone, so each is tested before the close.
        if (cleared && self && self->sheet_) self->sheet_->close();
    };
    startDetached(run(this, container_), "clearing the music sources");
}

QCoro::Task<> showMusicSourcesSheet(QPointer<QWidget> context, ProviderContainer* container) {
    if (!context || !container) co_return;
    GlassBottomSheet::Options options;
    options.isScrollControlled = true;
    QFuture<QVariant> closing = showGlassBottomSheet(
        context, SkinScope::of(context),
        [container](GlassBottomSheet& sheet) -> QWidget* { return new MusicSourcesSheet(container, &sheet, &sheet); },
        options);
    co_await closing;
}

QCoro::Task<bool> confirmAndClearMusicSources(QPointer<QWidget> context, ProviderContainer* container) {
    if (!context || !container) co_return false;
    // This reference is used only before the first co_await; the dialog gets its own copies of the
    // texts.
    const AppLocalizations& t = AppLocalizations::of(context);
    InWindowDialog::Texts texts;
    texts.title = t.clearLibraryQuestion();
    texts.body = t.clearLibraryBody();
    texts.cancel = t.cancel();
    texts.confirm = t.clear();
    texts.destructive = true;
    QFuture<bool> asking = InWindowDialog::confirm(context, texts, QStringLiteral("clearLibraryDialog"));
    // The context is not used after this wait, so its window may close meanwhile. The container is
    // a raw pointer used again below and has to outlive the question.
    const bool confirmed = co_await asking;
    if (!confirmed) co_return false;
    auto clearing = container->notifier(libraryProvider).clearAllMusicSources();
    // Waiting here means true is returned only once the clearing task has finished, so a caller
    // that closes the sheet on true does so after the work, not during it.
    co_await clearing;
    co_return true;
}

}  // namespace torvelina::library
