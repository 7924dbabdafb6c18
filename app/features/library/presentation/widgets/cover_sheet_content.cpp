/*
 * Builds the body of the cover sheet once, in the constructor, from localized labels and the
 * subtitles handed in. Each entry is made by one local lambda, which ties the button's click to
 * `chosen` with that entry's value. An entry keeps its full subtitle and shortens the shown text
 * again on each resize.
 */
#include "app/features/library/presentation/widgets/cover_sheet_content.h"

#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_scope.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace torvelina::library {

CoverSheetEntry::CoverSheetEntry(const QString& title, const QString& subtitle, QWidget* parent)
    : QPushButton(parent), subtitle_(subtitle) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(2);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("cover-sheet-entry-title"));
    // The labels lie over the button, so they let mouse events through; otherwise clicks would not
    // reach it.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        subtitleLabel_ = new QLabel(subtitle, this);
        subtitleLabel_->setObjectName(QStringLiteral("cover-sheet-entry-subtitle"));
        subtitleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Ignoring the text's width keeps a long subtitle from widening the entry; resizeEvent
        // cuts the text to the width it gets.
        subtitleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(subtitleLabel_);
    }
    // A QPushButton takes its size hint from its own text, which is empty here, so the height
    // comes from the layout.
    setMinimumHeight(layout->sizeHint().height());
}

void CoverSheetEntry::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    if (!subtitleLabel_) return;
    // 32 is the two side margins of 16: an entry 300 wide leaves 268. Cutting starts from
    // subtitle_, so a widened entry regains its words.
    const int room = std::max(0, event->size().width() - 32);
    subtitleLabel_->setText(subtitleLabel_->fontMetrics().elidedText(subtitle_, Qt::ElideRight, room));
}

CoverSheetContent::CoverSheetContent(const AppLocalizations& l10n, const Texts& texts, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cover-sheet"));
    const PlayerSkin& skin = SkinScope::of(parent ? parent : this);
    setStyleSheet(
        QStringLiteral("QLabel { color: %1; } #cover-sheet-entry-subtitle { color: %2; } "
                       "QPushButton { text-align: left; border: none; } "
                       "QPushButton:hover, QPushButton:focus { background: rgba(255, 255, 255, 20); }")
            .arg(skin.textPrimary.name(), skin.textSecondary.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(4);
    auto* title = new QLabel(l10n.coverSheetTitle(), this);
    title->setObjectName(QStringLiteral("cover-sheet-title"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; padding: 0 16px 8px 16px;"));
    layout->addWidget(title);

    auto add = [this, layout](const QString& value, const QString& text, const QString& subtitle) {
        auto* entry = new CoverSheetEntry(text, subtitle, this);
        entry->setObjectName(QStringLiteral("cover-sheet-") + value);
        // `value` is captured by copy because the click comes long after this call has returned.
        connect(entry, &QPushButton::clicked, this, [this, value] { emit chosen(value); });
        layout->addWidget(entry);
    };
    add(kFolder, l10n.coverForFolder(), texts.folderSubtitle);
    add(kAlbum, l10n.coverForAlbum(), texts.albumSubtitle);
    if (texts.offersRemoval) add(kRemove, l10n.coverRemoveOwn(), QString());
}

}  // namespace torvelina::library
