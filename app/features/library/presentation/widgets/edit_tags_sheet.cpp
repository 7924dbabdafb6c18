/*
 * Shows a file's tags in editable fields and hands the differences to a writer function. Pressing
 * save turns the fields back into tags, compares them with the tags as read and, when something
 * differs, runs the writer synchronously. A success or an empty difference ends in `finished`,
 * while a failure leaves the sheet open with its reason under the fields. The failure is kept as
 * an error value besides its text, so a language change can word it again. showEditTagsSheet wraps
 * the widget in a bottom sheet and turns its closing value into a bool.
 */
#include "app/features/library/presentation/widgets/edit_tags_sheet.h"

#include "app/core/localization/localization_scope.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/core/utils/unicode_trim.h"
#include "app/features/library/data/tags/track_tag_editor.h"

#include <QCoroFuture>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvelina::library {
namespace {

constexpr int kBottomMargin = 16;
const QColor kTroubleRed(0xFF, 0x52, 0x52);

// A missing number becomes an empty field, which numberOrKeep turns back into the missing value,
// so an untouched field counts as unchanged.
QString numberText(const std::optional<std::int64_t>& value) {
    return value ? QString::number(*value) : QString();
}

// Text is trimmed before the test, so a field holding only spaces also keeps the tag as read. A
// tag can be replaced here but not removed.
std::optional<QString> textOrKeep(const QLineEdit* field, const std::optional<QString>& asRead) {
    const QString text = trimmedText(field->text());
    return text.isEmpty() ? asRead : std::optional<QString>(text);
}

// Text that does not parse (also a number beyond 64 bits) keeps the value as read.
std::optional<std::int64_t> numberOrKeep(const QLineEdit* field, const std::optional<std::int64_t>& asRead) {
    // "007" gives 7; an empty field fails to parse and so returns `asRead`.
    bool ok = false;
    const qlonglong value = trimmedText(field->text()).toLongLong(&ok, 10);
    return ok ? std::optional<std::int64_t>(value) : asRead;
}

QLineEdit* makeField(const QString& objectName, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setClearButtonEnabled(false);
    return field;
}

QLineEdit* makeNumberField(const QString& objectName, const QString& text, QWidget* parent) {
    QLineEdit* field = makeField(objectName, text, parent);
    // The pattern admits no sign, point or space but sets no limit on length, so numberOrKeep
    // still has to deal with numbers too long to parse.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// Stacks a caption over its field. The box becomes the parent of both, whatever parent they had
// before, and deletes them with itself.
QWidget* labelled(QLabel* label, QLineEdit* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label->setParent(box);
    label->setProperty("textStyle", QStringLiteral("labelSmall"));
    field->setParent(box);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

}  // namespace

EditTagsSheet::EditTagsSheet(QString path, TrackTags asRead, TagWriter writer, QWidget* parent)
    : QWidget(parent),
      path_(std::move(path)),
      asRead_(std::move(asRead)),
      writer_(writer ? std::move(writer) : TagWriter(&TrackTagEditor::write)) {
    setObjectName(QStringLiteral("editTagsSheet"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    // The body has no parent until setWidget below hands it to the scroll area. body_ stays as a
    // member because the size functions measure its layout.
    auto* body = body_ = new QWidget;
    body->setObjectName(QStringLiteral("editTagsBody"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, kBottomMargin);
    column->setSpacing(12);

    heading_ = new QLabel(body);
    heading_->setObjectName(QStringLiteral("editTagsHeading"));
    heading_->setProperty("textStyle", QStringLiteral("title"));
    hint_ = new QLabel(body);
    hint_->setObjectName(QStringLiteral("editTagsHint"));
    hint_->setWordWrap(true);
    hint_->setProperty("textStyle", QStringLiteral("bodySmall"));
    column->addWidget(heading_);
    column->addWidget(hint_);

    // Captions start without text or parent: labelled() gives them a parent and retranslate() the
    // words.
    titleLabel_ = new QLabel;
    artistLabel_ = new QLabel;
    albumLabel_ = new QLabel;
    yearLabel_ = new QLabel;
    numberLabel_ = new QLabel;
    title_ = makeField(QStringLiteral("edit-tags-title"), asRead_.title.value_or(QString()), body);
    artist_ = makeField(QStringLiteral("edit-tags-artist"), asRead_.artist.value_or(QString()), body);
    album_ = makeField(QStringLiteral("edit-tags-album"), asRead_.album.value_or(QString()), body);
    year_ = makeNumberField(QStringLiteral("edit-tags-year"), numberText(asRead_.year), body);
    number_ = makeNumberField(QStringLiteral("edit-tags-number"), numberText(asRead_.trackNumber), body);
    column->addWidget(labelled(titleLabel_, title_, body));
    column->addWidget(labelled(artistLabel_, artist_, body));
    column->addWidget(labelled(albumLabel_, album_, body));
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    numbers->addWidget(labelled(yearLabel_, year_, body), 1);
    numbers->addWidget(labelled(numberLabel_, number_, body), 1);
    column->addLayout(numbers);

    trouble_ = new QLabel(body);
    trouble_->setObjectName(QStringLiteral("edit-tags-trouble"));
    trouble_->setWordWrap(true);
    trouble_->setProperty("textStyle", QStringLiteral("bodySmall"));
    trouble_->setStyleSheet(QStringLiteral("color: %1;").arg(kTroubleRed.name()));
    // While hidden, the label takes no room in the column; showError() reveals it.
    trouble_->hide();
    column->addWidget(trouble_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(body);
    cancel_->setObjectName(QStringLiteral("edit-tags-cancel"));
    cancel_->setProperty("buttonStyle", QStringLiteral("text"));
    save_ = new QPushButton(body);
    save_->setObjectName(QStringLiteral("edit-tags-save"));
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    // Takes up spare height at the bottom, so the fields stay together at the top of a tall sheet.
    column->addStretch(1);
    scroll->setWidget(body);

    connect(cancel_, &QPushButton::clicked, this, [this] { emit finished(false); });
    connect(save_, &QPushButton::clicked, this, &EditTagsSheet::save);
    // Comes last because it writes to the labels and buttons created above.
    retranslate();
}

// Measures the body's layout instead of the scroll area, whose own hint does not follow its
// content in full. The outer layout has no margins, so the body's height is the sheet's height.
int EditTagsSheet::heightForWidth(int width) const {
    QLayout* layout = body_->layout();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

QSize EditTagsSheet::sizeHint() const { return body_->layout()->totalSizeHint(); }

void EditTagsSheet::changeEvent(QEvent* event) {
    // Only captions, buttons and the error are worded again; what the user has typed stays.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void EditTagsSheet::retranslate() {
    const AppLocalizations& l10n = AppL10nContext::l10n(this);
    heading_->setText(l10n.editTags());
    hint_->setText(l10n.editTagsHint());
    titleLabel_->setText(l10n.infoTitle());
    artistLabel_->setText(l10n.infoArtist());
    albumLabel_->setText(l10n.infoAlbum());
    yearLabel_->setText(l10n.infoYear());
    numberLabel_->setText(l10n.tagTrackNumber());
    cancel_->setText(l10n.cancel());
    save_->setText(saving_ ? l10n.savingEllipsis() : l10n.save());
    // Rebuilds the message from the stored error, since the shown text is still in the former
    // language.
    if (lastFailure_) showError(writeFailureText(*lastFailure_));
}

TrackTags EditTagsSheet::fieldsAsTags() const {
    // The values are matched by position, so their order must stay that of the members of
    // TrackTags.
    return {textOrKeep(title_, asRead_.title), textOrKeep(artist_, asRead_.artist),
            textOrKeep(album_, asRead_.album), numberOrKeep(year_, asRead_.year),
            numberOrKeep(number_, asRead_.trackNumber)};
}

// Runs one save attempt from start to end. On success the saving state is left on, so the buttons
// stay disabled while the sheet closes; only a failure turns them on again for another try.
void EditTagsSheet::save() {
    if (saving_) return;
    const TrackTags changes = fieldsAsTags().differenceFrom(asRead_);
    // Nothing differs, so the file is not touched and the sheet reports false, as for a cancel.
    if (changes.changesNothing()) {
        emit finished(false);
        return;
    }
    // The stored failure goes together with its text; otherwise the next retranslate() would bring
    // the old message back.
    lastFailure_.reset();
    showError(QString());
    setSaving(true);
    // The write is synchronous; show the saving state before the event loop is held up.
    save_->repaint();
    const Result<void> written = writer_(path_, changes);
    if (written) {
        emit finished(true);
        return;
    }
    setSaving(false);
    lastFailure_ = written.error();
    showError(writeFailureText(*lastFailure_));
}

void EditTagsSheet::setSaving(bool saving) {
    saving_ = saving;
    cancel_->setEnabled(!saving);
    save_->setEnabled(!saving);
    const AppLocalizations& l10n = AppL10nContext::l10n(this);
    save_->setText(saving ? l10n.savingEllipsis() : l10n.save());
}

void EditTagsSheet::showError(const QString& text) {
    error_ = text;
    trouble_->setText(text);
    trouble_->setVisible(!text.isEmpty());
    // The message changes the height the sheet needs, so the parent layout is told to ask for it
    // again.
    updateGeometry();
}

QString EditTagsSheet::writeFailureText(const Error& error) const {
    const AppLocalizations& l10n = AppL10nContext::l10n(this);
    QString reason;
    // Sorts the writer's error into a kind and words that kind; a kind without a case of its own
    // gets the general save message.
    switch (TrackTagEditor::failureOf(error)) {
        case TagWriteFailure::fileMissing:
            reason = l10n.tagWriteFileMissing();
            break;
        case TagWriteFailure::noPermission:
            reason = l10n.tagWriteNoPermission();
            break;
        case TagWriteFailure::formatRefused:
            reason = l10n.tagWriteFormatRefused();
            break;
        case TagWriteFailure::saveFailed:
        default:
            reason = l10n.tagWriteSaveFailed();
            break;
    }
    return l10n.errWithDetails(l10n.editTagsWriteFailed(), reason);
}

QCoro::Task<bool> showEditTagsSheet(QWidget* context, QString path, TrackTags asRead) {
    GlassBottomSheet::Options options;
    options.isScrollControlled = true;
    QFuture<QVariant> closed = showGlassBottomSheet(
        context, SkinScope::of(context),
        [path = std::move(path), asRead = std::move(asRead)](GlassBottomSheet& sheet) -> QWidget* {
            // The empty writer selects the default one. The sheet is the content's parent and so
            // deletes it.
            auto* content = new EditTagsSheet(path, asRead, {}, &sheet);
            // With the sheet as context, the connection ends when the sheet is destroyed, so the
            // captured reference is not used after that.
            QObject::connect(content, &EditTagsSheet::finished, &sheet,
                             [&sheet](bool written) { sheet.close(QVariant(written)); });
            return content;
        },
        options);
    const QVariant result = co_await closed;
    // A sheet closed without a value yields an invalid QVariant, which counts as not written.
    co_return result.isValid() && result.toBool();
}

}  // namespace torvelina::library
