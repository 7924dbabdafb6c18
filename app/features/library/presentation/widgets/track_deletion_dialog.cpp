#include "app/features/library/presentation/widgets/track_deletion_dialog.h"

#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

constexpr int kPanelWidth = 420;

QString escaped(const QString& text) { return text.toHtmlEscaped(); }

QString songLine(const playback::Track& track) {
    return escaped(track.title) + QStringLiteral(" — <b style=\"font-weight:600\">") + escaped(track.artist) +
           QStringLiteral("</b>");
}

// The song, or the image file and all of its songs: the user sees everything that will go.
QString questionBody(const AppLocalizations& l10n, const playback::Track& track,
                     const QList<playback::Track>& songsOfFile) {
    if (songsOfFile.size() <= 1) {
        return songLine(track) + QStringLiteral("<br><br>") + escaped(l10n.deleteToRecycleBinBody());
    }
    QString body =
        escaped(l10n.deleteCueImageBody(QFileInfo(track.filePath).fileName())) + QStringLiteral("<ul>");
    for (const playback::Track& song : songsOfFile)
        body += QStringLiteral("<li>") + songLine(song) + QStringLiteral("</li>");
    return body + QStringLiteral("</ul>") + escaped(l10n.deleteToRecycleBinBody());
}

}  // namespace

TrackDeletionDialog::TrackDeletionDialog(const playback::Track& track,
                                         const QList<playback::Track>& songsOfFile, QWidget* parent)
    : OverlayEntry(parent), promise_(std::make_shared<QPromise<bool>>()) {
    setObjectName(QStringLiteral("track-deletion-dialog"));
    promise_->start();
    future_ = promise_->future();
    setFocusPolicy(Qt::StrongFocus);

    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    QColor border = red;
    border.setAlphaF(0.45);
    const AppLocalizations& l10n = AppLocalizations::of(parent ? parent : this);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("track-deletion-panel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setFixedWidth(kPanelWidth);
    panel_->setStyleSheet(QStringLiteral("#track-deletion-panel { background: %1; border: 1px solid %2; "
                                         "border-radius: 8px; }")
                              .arg(skin.surface.name(), border.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);

    auto* title = new QLabel(l10n.deleteSongQuestion(), panel_);
    title->setObjectName(QStringLiteral("track-deletion-title"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;").arg(red.name()));
    layout->addWidget(title);

    auto* body = new QLabel(questionBody(l10n, track, songsOfFile), panel_);
    body->setObjectName(QStringLiteral("track-deletion-body"));
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textPrimary.name()));
    layout->addWidget(body);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(l10n.cancel(), panel_);
    cancel->setObjectName(QStringLiteral("track-deletion-cancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("color: %1; padding: 6px 12px;").arg(skin.textSecondary.name()));
    auto* confirm = new QPushButton(l10n.toRecycleBin(), panel_);
    confirm->setObjectName(QStringLiteral("track-deletion-confirm"));
    confirm->setFlat(true);
    confirm->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding: 6px 12px;").arg(red.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);

    placePanel();

    connect(cancel, &QPushButton::clicked, this, [this] { answerWith(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { answerWith(true); });
}

TrackDeletionDialog::~TrackDeletionDialog() {
    // Torn down with its window, it still answers: the waiting flow ends quietly.
    if (!answered_) {
        promise_->addResult(false);
        promise_->finish();
    }
}

void TrackDeletionDialog::answerWith(bool confirmed) {
    if (answered_) return;
    answered_ = true;
    promise_->addResult(confirmed);
    promise_->finish();
    hide();
    deleteLater();
}

void TrackDeletionDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 140));  // the page dimmed behind the question
}

void TrackDeletionDialog::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    placePanel();
}

void TrackDeletionDialog::placePanel() {
    panel_->adjustSize();
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void TrackDeletionDialog::mousePressEvent(QMouseEvent* event) {
    if (!panel_->geometry().contains(event->position().toPoint())) answerWith(false);
}

void TrackDeletionDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        answerWith(false);
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

}  // namespace torvelina::library
