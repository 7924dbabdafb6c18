/*
 * Shows the facts about one track in a panel and adds the file's own facts once a background read
 * delivers them. TrackInfoDialog::open puts the dialog on the overlay layer and starts the read as
 * a detached coroutine, whose result comes back through setFileFacts. The rows are rebuilt as a
 * whole from track_ and facts_ each time, so those two members are the only state behind them. A
 * click on the path copies it, closes the dialog and leaves a short notice on the window.
 */
#include "app/features/library/presentation/widgets/track_info_dialog.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/utils/background_task.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

DimmedPanelEntry::Look infoLook(const PlayerSkin& skin) {
    return DimmedPanelEntry::Look(QStringLiteral("trackInfoPanel"), skin.surface, skin.border).withWidth(460);
}

// Reads the facts on a pool thread and hands them to the dialog while it is still open.
QCoro::Task<> loadFileFacts(QPointer<TrackInfoDialog> dialog, QString path) {
    // The coroutine owns its copies of the guarded pointer and the path, so they outlive the
    // caller's arguments across the suspension. The pool task gets only the path and never touches
    // the widget.
    auto reading = runInBackground([path] { return readFileFacts(path); });
    const std::optional<FileFacts> facts = co_await reading;
    // The guarded pointer turns null if the dialog was destroyed during the read, and the facts
    // are then dropped.
    if (dialog) dialog->setFileFacts(facts);
}

}  // namespace

// The read is started last, so the rows that need no disk access are already built when it begins.
TrackInfoDialog* TrackInfoDialog::open(QWidget* context, const playback::Track& track) {
    OverlayLayer* layer = OverlayLayer::of(context);
    auto* dialog = new TrackInfoDialog(track, layer);
    layer->open(dialog);
    startDetached(loadFileFacts(dialog, track.filePath), "reading a track's file facts");
    return dialog;
}

// The track is kept by value because rows are rebuilt and the path is copied long after the
// caller's reference may have gone.
TrackInfoDialog::TrackInfoDialog(playback::Track track, QWidget* parent)
    : DimmedPanelEntry(infoLook(SkinScope::of(parent)), parent), track_(std::move(track)) {
    setObjectName(QStringLiteral("trackInfoDialog"));
    const PlayerSkin& skin = SkinScope::of(parent);
    const AppLocalizations& t = AppLocalizations::of(parent ? parent : this);
    QWidget* panel = this->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(22, 18, 22, 12);
    auto* title = new QLabel(t.info(), panel);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(skin.textPrimary.name()));
    column->addWidget(title);
    // The rows get a widget and layout of their own, so rebuildRows can empty them without
    // disturbing the title or the close button.
    rows_ = new QWidget(panel);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 8, 0, 8);
    rowsLayout_->setSpacing(10);
    column->addWidget(rows_);
    auto* close = new QPushButton(t.close(), panel);
    close->setObjectName(QStringLiteral("trackInfoClose"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding: 6px 12px;").arg(skin.accent.name()));
    connect(close, &QPushButton::clicked, this, &TrackInfoDialog::dismiss);
    column->addWidget(close, 0, Qt::AlignRight);
    // Needs rows_ and rowsLayout_ in place; facts_ is still empty in this first pass.
    rebuildRows();
}

void TrackInfoDialog::setFileFacts(const std::optional<FileFacts>& facts) {
    facts_ = facts;
    rebuildRows();
}

// Asks trackInfoRows again with the inputs rebuildRows uses instead of reading the labels back
// from the widgets.
QStringList TrackInfoDialog::rowLabels() const {
    QStringList labels;
    for (const InfoRow& row : trackInfoRows(AppLocalizations::of(this), track_, facts_)) labels << row.label;
    return labels;
}

void TrackInfoDialog::rebuildRows() {
    // takeAt hands the layout item over, so it is deleted here. The item does not own its widget,
    // which goes through deleteLater and so survives until control returns to the event loop.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const PlayerSkin& skin = SkinScope::of(this);
    for (const InfoRow& row : trackInfoRows(AppLocalizations::of(this), track_, facts_)) {
        auto* box = new QWidget(rows_);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* label = new QLabel(row.label, box);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(skin.textSecondary.name()));
        lines->addWidget(label);
        // The path is a flat button styled as left-aligned text, which gives it clicks and
        // keyboard activation.
        if (row.isPath) {
            auto* value = new QPushButton(row.value, box);
            value->setObjectName(QStringLiteral("trackInfoPath"));
            value->setFlat(true);
            value->setCursor(Qt::PointingHandCursor);
            value->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; border: none; padding: 0; "
                                                "font-size: 14px; }")
                                     .arg(skin.accent.name()));
            connect(value, &QPushButton::clicked, this, &TrackInfoDialog::copyPath);
            lines->addWidget(value);
        } else {
            auto* value = new QLabel(row.value, box);
            value->setWordWrap(true);
            value->setMaximumHeight(44);  // two lines at most
            value->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textPrimary.name()));
            lines->addWidget(value);
        }
        rowsLayout_->addWidget(box);
    }
    // File facts can change the number of rows and with it the panel's height, so the panel is
    // placed anew after each rebuild.
    placePanel();
}

void TrackInfoDialog::copyPath() {
    QGuiApplication::clipboard()->setText(track_.filePath);
    // The window and the text are fetched before dismiss, as both are reached through this dialog.
    // The notice hangs on the window because it has to outlast the dialog; without a parent the
    // path is still copied, but no notice appears.
    QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const QString copied = AppLocalizations::of(this).pathCopied();
    emit pathCopied();
    dismiss();
    // Opening the folder is not offered on the desktop.
    if (window) SnackBar::show(window, copied, std::chrono::seconds(2));
}

void TrackInfoDialog::dismiss() { closeEntry(); }

}  // namespace torvelina::library
