/*
 * Asks the user to confirm moving a track, or a disc image with its songs, to the recycle bin, and
 * hands the answer out through a future. The constructor fills the panel supplied by the base
 * class with a title, a rich-text body and two flat buttons. Both buttons and an outside dismissal
 * meet in answerWith, which settles the answer and then closes the entry. No file is touched here.
 */
#include "app/features/library/presentation/widgets/track_deletion_dialog.h"

#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/torvelina_theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace torvelina::library {

namespace {

DimmedPanelEntry::Look deletionLook(const PlayerSkin& skin) {
    return DimmedPanelEntry::Look(QStringLiteral("track-deletion-panel"), skin.surface,
                                  QColor::fromRgba(TorvelinaColors::error))
        .withRimOpacity(0.45)
        .withRadius(8)
        .withWidth(420);
}

// The body label renders rich text, so a title such as "A <b> B" would be read as markup if it
// went in raw.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

QString songLine(const playback::Track& track) {
    return escaped(track.title) + QStringLiteral(" — <b style=\"font-weight:600\">") + escaped(track.artist) +
           QStringLiteral("</b>");
}

// The song, or the image file and all of its songs: the user sees everything that will go.
QString questionBody(const AppLocalizations& l10n, const playback::Track& track,
                     const QList<playback::Track>& songsOfFile) {
    // An empty list and a list of one both take the plain wording, built from `track` itself; two
    // songs are enough to name the image and list them.
    if (songsOfFile.size() <= 1) {
        return songLine(track) + QStringLiteral("<br><br>") + escaped(l10n.deleteToRecycleBinBody());
    }
    // The message is escaped after the file name has been put into it, so markup characters in the
    // name are covered too.
    QString body =
        escaped(l10n.deleteCueImageBody(QFileInfo(track.filePath).fileName())) + QStringLiteral("<ul>");
    for (const playback::Track& song : songsOfFile)
        body += QStringLiteral("<li>") + songLine(song) + QStringLiteral("</li>");
    return body + QStringLiteral("</ul>") + escaped(l10n.deleteToRecycleBinBody());
}

}  // namespace

TrackDeletionDialog::TrackDeletionDialog(const playback::Track& track,
                                         const QList<playback::Track>& songsOfFile, QWidget* parent)
    : DimmedPanelEntry(deletionLook(SkinScope::of(parent)), parent) {
    setObjectName(QStringLiteral("track-deletion-dialog"));
    const PlayerSkin& skin = SkinScope::of(parent);
    const QColor red = QColor::fromRgba(TorvelinaColors::error);
    // Without a parent the dialog itself is the context from which the texts are looked up.
    const AppLocalizations& l10n = AppLocalizations::of(parent ? parent : this);
    QWidget* panel = this->panel();

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);

    auto* title = new QLabel(l10n.deleteSongQuestion(), panel);
    title->setObjectName(QStringLiteral("track-deletion-title"));
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 600;").arg(red.name()));
    layout->addWidget(title);

    auto* body = new QLabel(questionBody(l10n, track, songsOfFile), panel);
    body->setObjectName(QStringLiteral("track-deletion-body"));
    // Set outright instead of left to Qt's guess, so the entities produced by escaping are decoded
    // whatever the text looks like.
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(skin.textPrimary.name()));
    layout->addWidget(body);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(l10n.cancel(), panel);
    cancel->setObjectName(QStringLiteral("track-deletion-cancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("color: %1; padding: 6px 12px;").arg(skin.textSecondary.name()));
    auto* confirm = new QPushButton(l10n.toRecycleBin(), panel);
    confirm->setObjectName(QStringLiteral("track-deletion-confirm"));
    confirm->setFlat(true);
    confirm->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding: 6px 12px;").arg(red.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { answerWith(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { answerWith(true); });
}

// The answer is given before closing begins, so a confirmation cannot be overtaken by the false
// that an unanswered dialog reports when it is torn down.
void TrackDeletionDialog::answerWith(bool confirmed) {
    answer_.give(confirmed);
    closeEntry();
}

}  // namespace torvelina::library
